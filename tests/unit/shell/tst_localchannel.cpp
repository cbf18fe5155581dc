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
#include <memory>
#include <cstring>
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

}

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
        QTest::newRow("guest link") << QStringLiteral("zqmeet://join?meetingCode=123456789&name=%E5%BC%A0%E4%B8%89");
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
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), QStringLiteral("a?meetingCode=1"))),
                 QStringLiteral("Hello Client"));
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), QStringLiteral("b?meetingCode=2"))),
                 QStringLiteral("Hello Client"));
        QStringList got;
        connect(&server, &ZQMeetingServer::sendAppParamterSignal, this, [&](const QString& t) { got << t; });
        QVERIFY(got.isEmpty());  // delivered from the event loop, after connect() returned
        QTRY_COMPARE(got, (QStringList{QStringLiteral("a?meetingCode=1"), QStringLiteral("b?meetingCode=2")}));
        QTest::qWait(50);
        QCOMPARE(got.size(), 2);
    }

    void staleSocketOfACrashedCopyIsReplaced()
    {
        const QString path = privateRuntimePath(QStringLiteral("ZQMeeting"));
        QFile::remove(path);
        QVERIFY(leaveStaleSocket(path));
        ZQMeetingServer server;
        QVERIFY(server.startServer());
        QSignalSpy received(&server, &ZQMeetingServer::sendAppParamterSignal);
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting"), QStringLiteral("x?meetingCode=3"))),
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
        QCOMPARE(waitFor(handOverFromAnotherThread(QStringLiteral("ZQMeeting-none"), QStringLiteral("y"))), QString());
        QVERIFY(t.elapsed() < 2500);  // refused at once, no wait for a server that is not there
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
            const ssize_t n = ::read(fd, buf, sizeof buf);  // closed (or reset) without an answer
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
        const bool fallbackPrivate = fi.isDir() && (fi.permissions() & (QFile::ReadGroup | QFile::ReadOther)) == 0;

        // A fallback folder that someone else planted is not used either: the guard moves
        // to a private folder of the client's own instead of going without one.
        bool plantedRefused = true;
        if (::geteuid() == 0) {
            ::chown(QFile::encodeName(fallback).constData(), 65534, 65534);
            const QString own = privateRuntimeDir();
            plantedRefused = !own.isEmpty() && own != fallback && privateRuntimePath("ZQMeeting").startsWith(own);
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
        QVERIFY(acquireSingleInstanceGuard());  // asking again in the same copy is still yes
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
