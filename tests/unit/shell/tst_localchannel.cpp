#include "localchannel.h"
#include "singleinstance.h"
#include "zqmeetingclient.h"
#include "zqmeetingserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A second copy's side, on a thread of its own: its waits block, and the server it
// talks to runs on this test's thread.
struct HandOver {
    std::unique_ptr<QThread> thread;
    std::shared_ptr<QString> reply = std::make_shared<QString>();
};

HandOver handOverFromAnotherThread(const QString& channel, const QString& text, bool send = true)
{
    HandOver h;
    auto reply = h.reply;
    h.thread.reset(QThread::create([channel, text, send, reply]() {
        ZQMeetingClient client;
        client.connectToServer(channel);
        if (send)
            *reply = client.sendAppParameter(text);
    }));
    h.thread->start();
    return h;
}

QString waitFor(HandOver h)
{
    while (!h.thread->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    h.thread->wait();
    return *h.reply;
}

// A sender that is not a second copy: writes pieces over a plain socket, one after the
// other, and stops at the first write the other end no longer takes. Returns the bytes that
// went out and what came back before the answer was complete or the connection closed.
struct RawSend {
    qint64 sent = 0;
    QByteArray answer;
};
RawSend sendRaw(const QString& path, const QList<QByteArray>& pieces, qint64 repeatLast = 0)
{
    RawSend out;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::strncpy(addr.sun_path, p.constData(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return out;
    }
    auto put = [&](const QByteArray& piece) {
        const ssize_t n = ::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        if (n > 0)
            out.sent += n;
        return n == piece.size();
    };
    bool open = true;
    for (const QByteArray& piece : pieces)
        if (open && !(open = put(piece)))
            break;
    for (qint64 i = 0; open && i < repeatLast; ++i)
        open = put(pieces.last());
    char buf[64];
    ssize_t n = 0;
    while (out.answer != "Hello Client" && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        out.answer.append(buf, int(n));
    ::close(fd);
    return out;
}

// Everything the code under test logs, by size.
qint64 g_loggedChars = 0;
QStringList g_logged;
void countLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_loggedChars += text.size();
    if (g_logged.size() < 100)
        g_logged << text.left(200);
}

// A socket file nobody listens on any more, as a killed copy leaves it.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::strncpy(addr.sun_path, p.constData(), sizeof addr.sun_path - 1);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return ok && QFileInfo::exists(path);
}

} // namespace

class TestLocalChannel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"), "run through tests/run-one");
        ZQMeetingClient::setWaitTimeout(3000);
    }

    void linkIsHandedOverAndAnswered_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("guest link") << QStringLiteral(
            "zqmeet://join?meetingCode=123456789&name=%E5%BC%A0%E4%B8%89");
        QTest::newRow("platform user")
            << QStringLiteral("zqmeet://join?companycode=600001&username=u1&meetingCode=987654321");
        QTest::newRow("Chinese text as is") << QStringLiteral("澄屿?name=李四");
    }
    void linkIsHandedOverAndAnswered()
    {
        QFETCH(QString, link);
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        // The socket is in the user's private folder, not in the shared temporary one.
        QCOMPARE(QFileInfo(server.fullServerName()).absolutePath(),
                 QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).absolutePath());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);

        QTest::ignoreMessage(QtDebugMsg, "New Connection");
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Read Data From Client:" + link));
        const QString reply = waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), link));
        QCOMPARE(reply, QStringLiteral("Hello Client"));
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toString(), link);
    }

    void secondLaunchWithoutArgumentSendsNothing()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);
        QTest::ignoreMessage(QtDebugMsg, "New Connection");
        waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), QString(), false));
        QTest::qWait(100);
        QCOMPARE(received.count(), 0);
    }

    // The server listens before the token fetch; the main window is connected only after
    // it. A link arriving in between must not be lost.
    void linksBeforeTheMainWindowAreKept()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"),
                                                   QStringLiteral("a?meetingCode=1"))),
                 QStringLiteral("Hello Client"));
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"),
                                                   QStringLiteral("b?meetingCode=2"))),
                 QStringLiteral("Hello Client"));
        QStringList got;
        connect(&server, &ZQMeetingServer::sendAppParamterSignal, this, [&](const QString& t) { got << t; });
        QVERIFY(got.isEmpty()); // delivered from the event loop, after connect() returned
        QTRY_COMPARE(got,
                     (QStringList{QStringLiteral("a?meetingCode=1"), QStringLiteral("b?meetingCode=2")}));
        QTest::qWait(50);
        QCOMPARE(got.size(), 2);
    }

    // What a connection may send: one link of a few KiB, once. A flood is cut off after the
    // first 8 KiB without reading the rest, and the log gets no more than an excerpt.
    void connectionIsBounded_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<qint64>("repeatLast"); // the last piece again so many times
        QTest::addColumn<QString>("delivered"); // empty: nothing
        QTest::addColumn<qint64>("maxSent");    // what the sender may get out before it is cut off
        const QByteArray mib(1024 * 1024, 'a');
        const QByteArray flood = "zqmeet://j?meetingCode=1&ticket=tk-" + QByteArray(200, 'S') + "&x=";
        QTest::newRow("200 MiB sender")
            << QList<QByteArray>{flood, mib} << qint64(199) << QString() << qint64(32) * 1024 * 1024;
        const QByteArray atLimit = "zqmeet://j?meetingCode=2&name=" + QByteArray(8192 - 30, 'n');
        QTest::newRow("exactly 8 KiB")
            << QList<QByteArray>{atLimit} << qint64(0) << QString::fromLatin1(atLimit) << qint64(8192);
        QTest::newRow("one byte over")
            << QList<QByteArray>{atLimit + "n"} << qint64(0) << QString() << qint64(8193);
    }
    void connectionIsBounded()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(qint64, repeatLast);
        QFETCH(QString, delivered);
        QFETCH(qint64, maxSent);
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QStringList got;
        connect(&server, &ZQMeetingServer::sendAppParamterSignal, this, [&](const QString& t) { got << t; });

        g_loggedChars = 0;
        g_logged.clear();
        QtMessageHandler previous = qInstallMessageHandler(countLog);
        auto result = std::make_shared<RawSend>();
        const QString path = server.fullServerName();
        std::unique_ptr<QThread> sender(
            QThread::create([=] { *result = sendRaw(path, pieces, repeatLast); }));
        sender->start();
        while (!sender->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sender->wait();
        QCoreApplication::processEvents();
        qInstallMessageHandler(previous);

        QCOMPARE(got, delivered.isEmpty() ? QStringList() : QStringList{delivered});
        QVERIFY2(result->sent <= maxSent, qPrintable(QString::number(result->sent)));
        QCOMPARE(result->answer, delivered.isEmpty() ? QByteArray() : QByteArray("Hello Client"));
        // A short excerpt per line, whatever came in.
        QVERIFY2(g_loggedChars < 2048, qPrintable(g_logged.join('\n')));
        QVERIFY(!g_logged.join('\n').contains(QByteArray(200, 'S')));
    }

    // A second copy keeps to one exchange: more text after the answer ends the connection
    // and is not delivered.
    void textAfterTheAnswerIsRefused()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);
        QLocalSocket s;
        s.connectToServer(server.fullServerName());
        QVERIFY(s.waitForConnected(2000));
        s.write("zqmeet://j?meetingCode=5");
        QTRY_COMPARE(received.count(), 1);
        QByteArray answer;
        QTRY_COMPARE(answer += s.readAll(), QByteArray("Hello Client"));
        QTest::ignoreMessage(QtWarningMsg, "local channel: more text after the answer - connection closed");
        s.write("zqmeet://j?meetingCode=6");
        QTRY_COMPARE(s.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.count(), 1);
    }

    // A second launch never sends what cannot be a link (the running copy would refuse it).
    void oversizeArgumentIsNotSent()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);
        const QString huge = QStringLiteral("zqmeet://j?meetingCode=7&x=") + QString(20000, QLatin1Char('x'));
        QTest::ignoreMessage(QtWarningMsg, "local channel: a text of 20027 bytes is no link, not sent");
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), huge)), QString());
        QTest::qWait(50);
        QCOMPARE(received.count(), 0);
    }

    void staleSocketOfACrashedCopyIsReplaced()
    {
        const QString path = privateRuntimePath(QStringLiteral("ZQMeeting"));
        QFile::remove(path);
        QVERIFY(leaveStaleSocket(path));
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"),
                                                   QStringLiteral("x?meetingCode=3"))),
                 QStringLiteral("Hello Client"));
        QCOMPARE(received.count(), 1);
    }

    void noRunningServerGivesEmptyReply()
    {
        const QString path = privateRuntimePath(QStringLiteral("ZQMeeting-none"));
        QFile::remove(path);
        QElapsedTimer t;
        t.start();
        QTest::ignoreMessage(QtDebugMsg, "Read Data From Server:");
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting-none"), QStringLiteral("y"))),
                 QString());
        QVERIFY(t.elapsed() < 2500); // refused at once, no wait for a server that is not there
    }

    void silentServerGivesEmptyReplyAfterTheWait()
    {
        QLocalServer mute;
        const QString path = privateRuntimePath(QStringLiteral("ZQMeeting-mute"));
        QLocalServer::removeServer(path);
        QVERIFY(mute.listen(path));
        ZQMeetingClient::setWaitTimeout(300);
        const QString reply = waitFor(handOverFromAnotherThread(path, QStringLiteral("z")));
        ZQMeetingClient::setWaitTimeout(3000);
        QCOMPARE(reply, QString());
    }

    void peerOfAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        QTemporaryDir open;
        QVERIFY(open.isValid());
        ::chmod(QFile::encodeName(open.path()).constData(), 0777);
        const QString path = open.path() + "/chan";
        ZQMeetingServer server;
        QVERIFY(server.startServer(path));
        ::chmod(QFile::encodeName(path).constData(), 0777);
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);

        const QByteArray native = QFile::encodeName(path);
        const pid_t child = ::fork();
        if (child == 0) {
            // Only plain system calls between fork and _exit.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr;
            std::memset(&addr, 0, sizeof addr);
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, native.constData(), sizeof addr.sun_path - 1);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                ::_exit(3);
            const char link[] = "evil?companycode=1&username=2";
            if (::write(fd, link, sizeof link - 1) < 0)
                ::_exit(4);
            char buf[32];
            const ssize_t n = ::read(fd, buf, sizeof buf); // closed (or reset) without an answer
            ::_exit(n <= 0 ? 0 : 5);
        }
        QVERIFY(child > 0);
        int status = -1;
        QElapsedTimer t;
        t.start();
        while (::waitpid(child, &status, WNOHANG) == 0 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(received.count(), 0);
    }

    void peerIdOfOwnConnectionIsOurs()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QLocalSocket s;
        s.connectToServer(server.fullServerName());
        QVERIFY(s.waitForConnected(2000));
        QCOMPARE(localPeerUserId(s.socketDescriptor()), currentUserId());
        QCOMPARE(localPeerUserId(-1), qint64(-1));
    }

    // Bound in place in the private folder, which alone keeps others out; a path from
    // outside, which may lie in an open folder, gets a socket closed to others itself.
    void socketIsClosedToOthers()
    {
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QCOMPARE(server.fullServerName(), privateRuntimePath(QStringLiteral("ZQMeeting")));
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(server.fullServerName()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(::lstat(QFile::encodeName(privateRuntimeDir()).constData(), &st), 0);
        QCOMPARE(st.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));

        QTemporaryDir open;
        QVERIFY(open.isValid());
        ::chmod(QFile::encodeName(open.path()).constData(), 0755);
        ZQMeetingServer outside;
        QVERIFY(outside.startServer(open.path() + QStringLiteral("/chan")));
        QCOMPARE(::lstat(QFile::encodeName(open.path() + QStringLiteral("/chan")).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
    }

    void runtimeFolderMustBePrivate()
    {
        QTemporaryDir tmp;
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString fallback = tmp.path() + QStringLiteral("/zqmeeting-%1").arg(::getuid());

        // Readable by others: not used; the private fallback is made instead.
        QDir().mkpath(tmp.path() + "/shared");
        ::chmod(QFile::encodeName(tmp.path() + "/shared").constData(), 0755);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(tmp.path() + "/shared"));
        const QString chosen = privateRuntimeDir();
        QFileInfo fi(fallback);
        const bool fallbackPrivate =
            fi.isDir() && (fi.permissions() & (QFile::ReadGroup | QFile::ReadOther)) == 0;

        // A fallback folder that someone else planted is not used either: the guard moves
        // to a private folder of the client's own instead of going without one.
        bool plantedRefused = true;
        if (::geteuid() == 0) {
            ::chown(QFile::encodeName(fallback).constData(), 65534, 65534);
            const QString own = privateRuntimeDir();
            plantedRefused =
                !own.isEmpty() && own != fallback && privateRuntimePath("ZQMeeting").startsWith(own);
        }

        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("TMPDIR", oldTmp);
        QCOMPARE(chosen, fallback);
        QVERIFY(fallbackPrivate);
        QVERIFY(plantedRefused);
        QCOMPARE(privateRuntimeDir(), QString::fromLocal8Bit(oldRuntime));
    }

    // The guard across real processes: a copy that holds it and dies leaves it free.
    void guardOfACrashedCopyIsFree()
    {
        QProcess crashed;
        crashed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-guard-and-die")});
        QVERIFY(crashed.waitForFinished(10000));
        QCOMPARE(crashed.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo::exists(privateRuntimePath(QStringLiteral("ZQMeeting.exe.lock"))));
        QVERIFY(acquireSingleInstanceGuard());
        QVERIFY(acquireSingleInstanceGuard()); // asking again in the same copy is still yes
    }

    void secondCopyDoesNotGetTheGuard()
    {
        QVERIFY(acquireSingleInstanceGuard());
        QProcess second;
        second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--try-guard")});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    if (argc == 2 && std::strcmp(argv[1], "--hold-guard-and-die") == 0) {
        QCoreApplication app(argc, argv);
        if (!acquireSingleInstanceGuard())
            return 3;
        ::raise(SIGKILL);
    }
    if (argc == 2 && std::strcmp(argv[1], "--try-guard") == 0) {
        QCoreApplication app(argc, argv);
        return acquireSingleInstanceGuard() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestLocalChannel t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_localchannel.moc"
