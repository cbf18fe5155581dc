#include "httptestserver.h"
#include "testrecords.h"
#include "windowfinder.h"
#include "x11stacking.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSlowTokenMs = 8000;

// Top-level windows of process pid whose title is title, in stacking order (bottom first).
QList<quint64> windowsOf(qint64 pid, const QString& title)
{
    QList<quint64> out;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return out;
    }
    auto atom = [c](const char* name) {
        xcb_atom_t a = XCB_ATOM_NONE;
        if (xcb_intern_atom_reply_t* r =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr)) {
            a = r->atom;
            std::free(r);
        }
        return a;
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    auto property = [c](xcb_window_t w, xcb_atom_t a) {
        QByteArray value;
        if (xcb_get_property_reply_t* r = xcb_get_property_reply(
                c, xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr)) {
            value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r));
            std::free(r);
        }
        return value;
    };
    for (quint64 w : stackingOrder()) {
        const QByteArray p = property(xcb_window_t(w), pidAtom);
        if (p.size() != 4 || *reinterpret_cast<const quint32*>(p.constData()) != quint32(pid))
            continue;
        if (QString::fromUtf8(property(xcb_window_t(w), nameAtom)) == title)
            out.append(w);
    }
    xcb_disconnect(c);
    return out;
}

} // namespace

// The real program started twice on one display: the second launch hands its argument to
// the first over the local channel, brings the first one's start screen to the front and
// ends with 1.
class TestSecondLaunch : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_programDir;
    HttpTestServer m_server;
    QProcess m_first;

    QString logText() const { return todaysLog(); }

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZQ_SDK_ENGINE_HEADLESS"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return env;
    }

    quint64 frontWindow() const { return WindowFinder::instance()->findWindow(QStringLiteral("澄屿云会议")); }

    // Something else in front of the running copy's windows.
    static void coverRunningCopy(QWidget& cover)
    {
        cover.setWindowTitle(QStringLiteral("别的程序"));
        cover.setGeometry(0, 0, 1200, 900);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
    }

    // Runs a second copy to its end; returns its exit code (-1 arrives as 255).
    int secondLaunch(const QStringList& args)
    {
        QProcess second;
        second.setProcessEnvironment(programEnvironment());
        second.start(m_programDir.filePath(QStringLiteral("zqmeeting")), args);
        if (!second.waitForFinished(40000)) {
            second.kill();
            second.waitForFinished();
            return -1000;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2000;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display");
        QVERIFY(m_programDir.isValid());

        // The program finds config.ini and the SDK library beside itself, so it runs from a
        // folder of its own with a config.ini that points at this test's server.
        const QString bin = qEnvironmentVariable("ZQ_TEST_BIN_DIR");
        QVERIFY(QFile::copy(bin + "/zqmeeting", m_programDir.filePath("zqmeeting")));
        QFile::setPermissions(m_programDir.filePath("zqmeeting"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QFileInfo& so : QDir(bin).entryInfoList({"*.so", "*.so.*"}))
            QVERIFY(QFile::link(so.absoluteFilePath(), m_programDir.filePath(so.fileName())));

        QVERIFY(m_server.start());
        // The first token request is answered late, as by a slow platform: the program must
        // show a window meanwhile (see windowDuringStartUpIsRaised).
        auto tokenRequests = std::make_shared<int>(0);
        m_server.setHandler([tokenRequests](const RecordedRequest& r) {
            if (r.path.endsWith("/oauth/token"))
                return ScriptedResponse::json(QJsonObject{{"success", true},
                                                          {"access_token", "svc-token"},
                                                          {"expires_in", 7200}})
                    .delayed(++*tokenRequests == 1 ? kSlowTokenMs : 0);
            return ScriptedResponse::success(QJsonArray());
        });
        QFile ini(m_programDir.filePath("config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral(
                      "[VERSION]\nNAME=澄屿云会议\nNO=1.0.0\n[CONFIG]\nSERVICE_URL=%1\nCLOUD_URL=%1cloud/\n"
                      "IDM_URL=%1idm/\n")
                      .arg(m_server.baseUrl())
                      .toUtf8());
        ini.close();

        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).mkpath(QStringLiteral("."));
        m_first.setProcessEnvironment(programEnvironment());
        m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_first.start(m_programDir.filePath(QStringLiteral("zqmeeting")), QStringList());
        QVERIFY(m_first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(frontWindow() != 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("Run Server ok")), 10000);
    }

    void cleanupTestCase()
    {
        if (m_first.state() == QProcess::Running) {
            m_first.terminate();
            if (!m_first.waitForFinished(15000))
                m_first.kill();
        }
    }

    // While the token is still on its way: the start-up window is there at once, and a
    // second launch raises it and ends instead of saying that the program runs.
    void windowDuringStartUpIsRaised()
    {
        QVERIFY(!logText().contains(QStringLiteral("服务令牌获取结束"))); // the token stage runs
        QWidget cover;
        coverRunningCopy(cover);
        QTRY_VERIFY(stackingOrder().indexOf(cover.winId()) > stackingOrder().indexOf(frontWindow()));
        QCOMPARE(secondLaunch({}), 1);
        QTRY_VERIFY(stackingOrder().indexOf(frontWindow()) > stackingOrder().indexOf(cover.winId()));
        QVERIFY(!logText().contains(QStringLiteral("服务令牌获取结束")));
        // Start-up then goes on to the start screen as usual.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("服务令牌获取结束")), kSlowTokenMs + 5000);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("autoLoginSlot()")), 15000);
    }

    void linkIsHandedOverAndStartScreenRaised_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("guest link") << QStringLiteral(
            "zqmeet://join?meetingCode=123456789&name=%E5%BC%A0%E4%B8%89");
        QTest::newRow("platform user")
            << QStringLiteral("zqmeet://join?companycode=600001&username=u1&meetingCode=7");
    }
    void linkIsHandedOverAndStartScreenRaised()
    {
        QFETCH(QString, link);
        QWidget cover;
        coverRunningCopy(cover);
        QTRY_VERIFY(stackingOrder().indexOf(cover.winId()) > stackingOrder().indexOf(frontWindow()));

        QCOMPARE(secondLaunch({link}), 1);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("receiveAppParameter = ") + link), 10000);
        QVERIFY(logText().contains(QStringLiteral("Read Data From Client:") + link));
        QVERIFY(logText().contains(QStringLiteral("Read Data From Server:Hello Client")));
        // The running copy's shown screen of that title (the start screen, or the sign-in
        // screen a platform user's link leads to) is in front again.
        QTRY_VERIFY(stackingOrder().indexOf(frontWindow()) > stackingOrder().indexOf(cover.winId()));
        QCOMPARE(m_first.state(), QProcess::Running);
    }

    // The running copy answers a guest link without a nickname with its join dialog, which
    // waits for the user: raising the running copy's window must not bury it.
    void answerToTheLinkStaysInFront()
    {
        QWidget cover;
        coverRunningCopy(cover);

        const QString link = QStringLiteral("zqmeet://join?meetingCode=800100200");
        QCOMPARE(secondLaunch({link}), 1);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("receiveAppParameter = ") + link), 10000);
        // Other tests may show windows of the same titles on this display: only the running
        // copy's own windows count.
        const qint64 pid = m_first.processId();
        QTRY_VERIFY(!windowsOf(pid, QStringLiteral("加入会议")).isEmpty());
        // Give a late raise the time to arrive before looking at the order.
        QTest::qWait(300);
        const QList<quint64> order = stackingOrder();
        const int joinDialog = order.indexOf(windowsOf(pid, QStringLiteral("加入会议")).last());
        const QList<quint64> screens = windowsOf(pid, QStringLiteral("澄屿云会议"));
        QVERIFY(!screens.isEmpty());
        for (quint64 screen : screens)
            QVERIFY(joinDialog > order.indexOf(screen));
        QVERIFY(joinDialog > order.indexOf(cover.winId()));
    }

    void withoutLinkOnlyRaises_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no argument") << QStringList();
        QTest::newRow("two arguments count as none")
            << QStringList{QStringLiteral("zqmeet://a?meetingCode=1"), "x"};
    }
    void withoutLinkOnlyRaises()
    {
        QFETCH(QStringList, args);
        const int handOvers = logText().count(QStringLiteral("receiveAppParameter = "));
        const int connections = logText().count(QStringLiteral("New Connection"));
        QWidget cover;
        coverRunningCopy(cover);
        QTRY_VERIFY(stackingOrder().indexOf(cover.winId()) > stackingOrder().indexOf(frontWindow()));
        QCOMPARE(secondLaunch(args), 1);
        QTRY_VERIFY(stackingOrder().indexOf(frontWindow()) > stackingOrder().indexOf(cover.winId()));
        QTRY_COMPARE(logText().count(QStringLiteral("New Connection")), connections + 1);
        QTest::qWait(200);
        QCOMPARE(logText().count(QStringLiteral("receiveAppParameter = ")), handOvers);
    }

    // Last, since it ends the running copy: a burst of second launches and a storm of links
    // straight over the channel. No second copy waits on anything, the running copy opens
    // a bounded number of windows for them all, and SIGTERM still ends it in order.
    void linkStormThenEndRequest()
    {
        const qint64 pid = m_first.processId();
        auto windowsOfRunningCopy = [pid] {
            return windowsOf(pid, QStringLiteral("澄屿云会议")).size() +
                   windowsOf(pid, QStringLiteral("加入会议")).size();
        };
        const int windowsBefore = windowsOfRunningCopy();

        // A sign-in link without its credential only fills in the account.
        auto link = [](int i) {
            return QStringLiteral("zqmeet://join?companycode=600001&username=u%1&meetingCode=%2")
                .arg(i)
                .arg(700000000 + i);
        };
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < 20; ++i) {
            launches.push_back(std::make_unique<QProcess>());
            launches.back()->setProcessEnvironment(programEnvironment());
            launches.back()->start(m_programDir.filePath(QStringLiteral("zqmeeting")), {link(i)});
        }
        for (auto& p : launches) {
            QVERIFY(p->waitForFinished(40000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        }

        const QString channel =
            QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(QStringLiteral("ZQMeeting"));
        int answered = 0;
        for (int i = 0; i < 500; ++i) {
            QLocalSocket s;
            s.connectToServer(channel);
            if (!s.waitForConnected(5000))
                continue;
            s.write(link(100 + i).toUtf8());
            s.flush();
            if (s.waitForReadyRead(5000) && s.readAll() == "Hello Client")
                ++answered;
        }
        QCOMPARE(answered, 500);
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("receiveAppParameter = ") + link(599)),
                                 20000);
        // One sign-in screen takes them all, beside what was open before.
        QVERIFY2(windowsOfRunningCopy() <= windowsBefore + 2,
                 qPrintable(QString::number(windowsOfRunningCopy())));

        m_first.terminate();
        QVERIFY(m_first.waitForFinished(15000));
        QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
        QVERIFY(logText().contains(QStringLiteral("收到结束信号 15，正常退出")));
    }
};

namespace {

// The second launch raises any window of the program's title on its display, and other
// tests show such windows and launch the program twice as well: this test gets an X
// display of its own when Xvfb is there. Returns the server's process id, or 0.
pid_t startPrivateDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return 0;
    int fds[2];
    if (pipe(fds) != 0)
        return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Goes with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const QByteArray fd = QByteArray::number(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return 0;
    }
    QByteArray number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(fds[0]);
    if (number.isEmpty()) {
        waitpid(pid, nullptr, 0);
        return 0;
    }
    qputenv("DISPLAY", ":" + number);
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    const pid_t display = startPrivateDisplay();
    int result = 0;
    {
        QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
        QApplication app(argc, argv);
        TestSecondLaunch t;
        result = QTest::qExec(&t, argc, argv);
    }
    if (display > 0) {
        kill(display, SIGTERM);
        waitpid(display, nullptr, 0);
    }
    return result;
}
#include "tst_secondlaunch.moc"
