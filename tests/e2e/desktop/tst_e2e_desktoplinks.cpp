#include "desktopinstall.h"
#include "httptestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

#include <signal.h>

namespace {

// Processes below pid (children first found), from /proc.
QList<qint64> descendants(qint64 pid)
{
    QList<qint64> out;
    QList<qint64> todo{pid};
    while (!todo.isEmpty()) {
        const qint64 p = todo.takeFirst();
        QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(p));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& c : children.readAll().split(' ')) {
            bool ok = false;
            const qint64 child = c.trimmed().toLongLong(&ok);
            if (ok) {
                out << child;
                todo << child;
            }
        }
    }
    return out;
}

// The client started by xdg-open (pid), or 0.
qint64 clientBelow(qint64 pid)
{
    for (qint64 p : descendants(pid)) {
        if (QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(p))).fileName() ==
            QLatin1String("zqmeeting"))
            return p;
    }
    return 0;
}

} // namespace

// Meeting links as a user opens them from a browser or a chat: xdg-open finds the client
// through the desktop entry and the user's mimeapps.list (a temporary XDG set-up) and
// starts it with the link, or the started copy hands the link to the one that runs.
class TestDesktopLinks : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DesktopInstall> m_install;
    HttpTestServer m_server;
    std::atomic<int> m_tokenDelayMs{0};
    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_running;

    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }
    QString log() const { return clientLog(dataHome()); }
    // The log written since a mark taken with log().size().
    QString logSince(int mark) const { return log().mid(mark); }

    void startRunningCopy()
    {
        m_running.setProcessEnvironment(m_env);
        m_running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_running.start(m_install->launcher(), QStringList());
        QVERIFY(m_running.waitForStarted(10000));
    }

    void stop(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display");
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("xdg-utils is not installed");
        QVERIFY(m_home.isValid());
        m_install = std::make_unique<DesktopInstall>();
        QVERIFY2(m_install->install(), qPrintable(m_install->error()));

        QVERIFY(m_server.start());
        m_server.setHandler([this](const RecordedRequest& r) {
            if (r.path.endsWith("/oauth/token"))
                return ScriptedResponse::json(QJsonObject{{"success", true},
                                                          {"access_token", "svc-token"},
                                                          {"expires_in", 7200}})
                    .delayed(m_tokenDelayMs.load());
            return ScriptedResponse::success(QJsonArray());
        });
        QVERIFY(m_install->writeConfig(
            QStringLiteral("[VERSION]\nNAME=澄屿云会议\nNO=1.0.0\n[CONFIG]\nSERVICE_URL=%1\n"
                           "CLOUD_URL=%1capital-cloud-api/\nIDM_URL=%1capital-idm/\n")
                .arg(m_server.baseUrl())));

        // The user's desktop set-up: the entry in their applications folder, the link
        // handler chosen as xdg-mime default records it, and the launcher in the PATH.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), m_home.path());
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_DATA_DIRS"), m_home.filePath(QStringLiteral("none")));
        m_env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_home.filePath(QStringLiteral("none")));
        m_env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        m_env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_env.insert(QStringLiteral("PATH"),
                     m_install->launcherDir() + ":" + m_env.value(QStringLiteral("PATH")));
        QVERIFY(QDir().mkpath(dataHome() + QStringLiteral("/applications")));
        QVERIFY(QFile::copy(m_install->desktopFile(),
                            dataHome() + "/applications/cn.zqmeeting.ZQMeeting.desktop"));
        QString out;
        QCOMPARE(runTool(QStringLiteral("xdg-mime"),
                         {"default", "cn.zqmeeting.ZQMeeting.desktop", "x-scheme-handler/zqmeet"}, &out,
                         30000, m_env),
                 0);
        QFile mimeapps(m_home.filePath(QStringLiteral("config/mimeapps.list")));
        QVERIFY(mimeapps.open(QIODevice::ReadOnly));
        QVERIFY(mimeapps.readAll().contains("x-scheme-handler/zqmeet=cn.zqmeeting.ZQMeeting.desktop"));
        QCOMPARE(runTool(QStringLiteral("xdg-mime"), {"query", "default", "x-scheme-handler/zqmeet"}, &out,
                         30000, m_env),
                 0);
        QCOMPARE(out.trimmed(), QStringLiteral("cn.zqmeeting.ZQMeeting.desktop"));
    }

    void cleanup()
    {
        m_tokenDelayMs = 0;
        stop(m_running);
    }

    // No copy runs: xdg-open starts the client with the link as its one argument, and the
    // start screen takes it up for the link join once start-up is through.
    void coldStartJoinsFromTheLink()
    {
        const int mark = log().size();
        const QString link = QStringLiteral("zqmeet://join?meetingCode=800100200&name=%E5%BC%A0%E4%B8%89");
        QProcess open;
        open.setProcessEnvironment(m_env);
        open.setProcessChannelMode(QProcess::ForwardedChannels);
        open.start(QStringLiteral("xdg-open"), {link});
        QVERIFY(open.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("meetingCode == 800100200")), 60000);
        QVERIFY(logSince(mark).contains(QStringLiteral("name == 张三")));
        QVERIFY(!logSince(mark).contains(QStringLiteral("Read Data From Client:")));

        const qint64 client = clientBelow(open.processId());
        QVERIFY(client > 0);
        QCOMPARE(::kill(pid_t(client), SIGTERM), 0);
        QVERIFY(open.waitForFinished(20000));
        QCOMPARE(open.exitCode(), 0);
    }

    // A copy runs: the copy xdg-open starts hands the link over and ends; the running one
    // receives it and goes to the link join.
    void runningCopyGetsTheLink()
    {
        int mark = log().size();
        startRunningCopy();
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("SDK Version")), 60000);
        // Its start screen has run its first steps.
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("autoLoginSlot()")), 30000);

        mark = log().size();
        const QString link = QStringLiteral("zqmeet://join?meetingCode=800100500&name=guest");
        QProcess open;
        open.setProcessEnvironment(m_env);
        open.start(QStringLiteral("xdg-open"), {link});
        QVERIFY(open.waitForFinished(60000));
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("receiveAppParameter = ") + link),
                                 20000);
        QVERIFY(logSince(mark).contains(QStringLiteral("Read Data From Client:") + link));
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("meetingCode == 800100500")), 20000);
        QCOMPARE(m_running.state(), QProcess::Running);
    }

    // The link arrives while the running copy still waits for its service token: it is
    // kept and reaches the main window once that exists.
    void linkDuringStartUpIsKept()
    {
        m_tokenDelayMs = 5000;
        int mark = log().size();
        startRunningCopy();
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("Run Server ok")), 30000);
        QVERIFY(!logSince(mark).contains(QStringLiteral("SDK Version")));

        const QString link = QStringLiteral("zqmeet://join?meetingCode=800100300&name=early");
        QProcess open;
        open.setProcessEnvironment(m_env);
        open.start(QStringLiteral("xdg-open"), {link});
        QVERIFY(open.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("Read Data From Client:") + link),
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(logSince(mark).contains(QStringLiteral("receiveAppParameter = ") + link),
                                 60000);
        const QString since = logSince(mark);
        QVERIFY(since.indexOf(QStringLiteral("SDK Version")) <
                since.indexOf(QStringLiteral("receiveAppParameter = ")));

        // The second copy found no window of the running one while it started and says so;
        // end it (and with it xdg-open) if it still shows that.
        if (open.state() != QProcess::NotRunning) {
            if (const qint64 second = clientBelow(open.processId()))
                ::kill(pid_t(second), SIGTERM);
            QVERIFY(open.waitForFinished(20000));
        }
    }

    // The fixed-geometry start screen grows with the display: by Qt's whole-number factor
    // on a denser screen, and by exactly the scale a desktop states as its font DPI
    // (Xft.dpi, as desktops set to 125 % or 150 % publish it), which Qt alone would round
    // to 1 or 2. The first row is the designed size the others are measured against.
    void startScreenScalesWithTheDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("needs Xvfb, xprop and xdotool");
        struct Case {
            int screenDpi;
            int statedDpi; // 0: the desktop states none
            double factor;
        };
        const Case cases[] = {
            {96, 0, 1.0},
            {192, 0, 2.0},
            {96, 144, 1.5},
            {96, 120, 1.25},
            {96, 192, 2.0},
            {192, 96, 1.0},
            // Between quarters the nearest one is taken, so lines stay sharp.
            {96, 110, 1.25},
        };
        QSize designed;
        for (const Case& c : cases) {
            const QByteArray row =
                QByteArray::number(c.screenDpi) + " dpi screen, stated " + QByteArray::number(c.statedDpi);
            // -noreset keeps the root window's resources when the last client (xprop) goes.
            QProcess xvfb;
            xvfb.start(QStringLiteral("Xvfb"),
                       {"-displayfd", "1", "-screen", "0", "3200x2000x24", "-dpi",
                        QString::number(c.screenDpi), "-nolisten", "tcp", "-noreset"});
            QVERIFY2(xvfb.waitForStarted(), row);
            QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 15000);
            const QString display = QLatin1Char(':') + QString::fromLatin1(xvfb.readLine()).trimmed();

            QTemporaryDir runtime;
            QProcessEnvironment env = m_env;
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
            if (c.statedDpi) {
                const QString resources =
                    QStringLiteral("Xft.antialias:\t1\nXft.dpi:\t%1\n").arg(c.statedDpi);
                QCOMPARE(
                    runTool(QStringLiteral("xprop"),
                            {"-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", resources},
                            nullptr, 10000, env),
                    0);
            }
            QProcess program;
            program.setProcessEnvironment(env);
            program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            program.start(m_install->launcher(), QStringList());
            QVERIFY2(program.waitForStarted(), row);

            // The start screen is the only window of that title once start-up has settled
            // (while it waits, the stand-in and its busy indicator are on view too).
            auto startScreenSize = [&]() {
                QString ids;
                runTool(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^澄屿云会议$"},
                        &ids, 10000, env);
                const QStringList found = ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                if (found.size() != 1)
                    return QSize();
                QSize biggest;
                for (const QString& id : found) {
                    QString geometry;
                    runTool(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id.trimmed()},
                            &geometry, 10000, env);
                    QSize s;
                    for (const QString& line : geometry.split(QLatin1Char('\n'))) {
                        if (line.startsWith(QLatin1String("WIDTH=")))
                            s.setWidth(line.mid(6).toInt());
                        else if (line.startsWith(QLatin1String("HEIGHT=")))
                            s.setHeight(line.mid(7).toInt());
                    }
                    if (s.width() * s.height() > biggest.width() * biggest.height())
                        biggest = s;
                }
                return biggest;
            };
            // Each look is taken once: the window count changes while start-up hands over, and
            // QTRY_* would look again after a look that succeeded, and fail on the second look.
            QSize size;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             size = startScreenSize();
                             return size.width() > 100;
                         },
                         60000),
                     row);
            // Settled: the same size twice in a row.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             QTest::qWait(300);
                             const QSize again = startScreenSize();
                             const bool same = again == size && size.width() > 100;
                             size = again;
                             return same;
                         },
                         20000),
                     row);
            stop(program);
            xvfb.terminate();
            xvfb.waitForFinished(10000);

            if (!designed.isValid())
                designed = size;
            const QSize expected(qRound(designed.width() * c.factor), qRound(designed.height() * c.factor));
            QVERIFY2(size == expected, row + ": " + QByteArray::number(size.width()) + "x" +
                                           QByteArray::number(size.height()) + ", expected " +
                                           QByteArray::number(expected.width()) + "x" +
                                           QByteArray::number(expected.height()));
        }
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestDesktopLinks t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_e2e_desktoplinks.moc"
