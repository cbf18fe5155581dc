// What the shell, the SDK bridge and the meeting engine write about links, invitations and
// the SDK's credentials: secrets in them reach the log and the engine's state file only
// masked, and the engine hands only web addresses to the desktop.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "basevalues.h"
#include "enginecontrol.h"
#include "logcapture.h"
#include "logmask.h"
#include "meetingsdk.h"
#include "wemeetmanager.h"
#include "zqmeetingserver.h"

namespace {

// Reads the variable that main() sets, so the path is the same one the engine is told to write to.
QString engineStatePath()
{
    return qEnvironmentVariable("ZQ_SDK_ENGINE_STATE");
}

// Gives an empty array when the file cannot be opened. A check that a secret is absent would pass
// on that, so the caller first looks for text that must be there.
QByteArray engineState()
{
    QFile file(engineStatePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// These three values are distinctive enough that finding one in the log or the state file means it
// was written there unmasked.
const char kSdkToken[] = "sdk-token-0123456789-SECRET";
const char kIdToken[] = "id-token-0123456789-SECRET";
const char kMeetingPassword[] = "864213";

} // namespace

// The test slots share one log capture, and the last one also depends on the engine state that an
// earlier one leaves behind, so their order matters.
class TestLogMasking : public QObject {
    Q_OBJECT

    std::unique_ptr<LogCapture> logged;

private slots:
    void initTestCase()
    {
        // Made here, not with the test object: QTest installs its own handler when it starts.
        logged = std::make_unique<LogCapture>();
    }
    // Runs before each data row as well, so a row only sees what it logged itself. The size limit
    // in localChannelLogsLinkMasked depends on that.
    void init() { logged->clear(); }

    void maskedLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("masked");
        QTest::newRow("plain meeting link stays")
            << "zqmeet://join?companycode=600001&username=zhangwei&meetingCode=900100200&name=%E5%BC%A0"
            << "zqmeet://join?companycode=600001&username=zhangwei&meetingCode=900100200&name=%E5%BC%A0";
        // A long value keeps its first and last three characters, so the 26 letters become
        // abc***xyz. The five characters of "short" would be mostly given away by that, so nothing
        // of them is kept.
        QTest::newRow("token items masked")
            << "zqmeet://join?meetingCode=1&access_token=abcdefghijklmnopqrstuvwxyz&idToken=short"
            << "zqmeet://join?meetingCode=1&access_token=abc***xyz&idToken=***";
        // %77 is an encoded "w", so the key has to be decoded before it is recognised as password.
        // The output still carries the key as it was written, and the fragment is not taken as
        // part of the value.
        QTest::newRow("percent-encoded key, fragment kept") << "https://h/p?pass%77ord=hunter2hunter2x#top"
                                                            << "https://h/p?pass%77ord=hun***r2x#top";
        QTest::newRow("no query") << "zqmeet://join"
                                  << "zqmeet://join";
        // An item without "=" and one with an empty value both come through unchanged, with no
        // mask standing in for a value that is not there.
        QTest::newRow("item without value") << "x?code&uuid="
                                            << "x?code&uuid=";
    }
    void maskedLink()
    {
        QFETCH(QString, link);
        QFETCH(QString, masked);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::maskedLink(link), masked);
    }

    void maskedJsonText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("invitation")
            << R"({"meeting_code":"900100200","password":"864213","host_name":"张伟","nested":{"sdkToken":"tok-0123456789-x"}})"
            << QStringList{"900100200", "张伟"} << QStringList{"864213", "tok-0123456789-x"};
        // Text that does not parse cannot be masked by key, so only its length is reported:
        // "password=864213" is 15 characters.
        QTest::newRow("not json") << "password=864213" << QStringList{"<15 characters>"}
                                  << QStringList{"864213"};
        // A bare array element has no key to judge it by, so it must not be shown.
        QTest::newRow("array") << R"(["864213"])" << QStringList() << QStringList{"864213"};
    }
    void maskedJsonText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, hidden);
        const QString masked = ::maskedJsonText(text);
        for (const QString& k : kept)
            QVERIFY2(masked.contains(k), qPrintable(masked));
        for (const QString& h : hidden)
            QVERIFY2(!masked.contains(h), qPrintable(masked));
    }

    void parametersDumpMasksSecrets()
    {
        // QMap keeps its keys sorted, so meetingCode comes before token and the expected text is
        // stable.
        const QMap<QString, QString> p{{"meetingCode", "900100200"}, {"token", "abcdefghijklmnopqrstuvwxyz"}};
        QCOMPARE(maskedParameters(p), QString(R"(QMap(("meetingCode", "900100200")("token", "abc***xyz")))"));
    }

    // A link handed over by a second launch is logged when it arrives: its secrets masked,
    // and a long one only as an excerpt.
    void localChannelLogsLinkMasked_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QByteArray>("secret");
        QTest::newRow("access token")
            << QByteArray("zqmeet://join?meetingCode=900100200&access_token=gw-0123456789-SECRET")
            << QByteArray("gw-0123456789-SECRET");
        QTest::newRow("one-time ticket")
            << QByteArray(
                   "zqmeet://"
                   "join?meetingCode=900100200&companycode=600001&username=u1&ticket=tk-0123456789-ONCE")
            << QByteArray("tk-0123456789-ONCE");
        // A ticket after a long name is cut off with the rest, never shown half.
        QTest::newRow("ticket behind a long name")
            << QByteArray("zqmeet://join?meetingCode=900100200&name=" + QByteArray(3000, 'n') +
                          "&ticket=tk-0123456789-LATE")
            << QByteArray("tk-0123456789");
    }
    void localChannelLogsLinkMasked()
    {
        QFETCH(QByteArray, link);
        QFETCH(QByteArray, secret);
        // Declared before the server so that the directory is removed only after the server in it
        // has been destroyed.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ZQMeetingServer server;
        QVERIFY(server.startServer(dir.filePath("channel")));
        // The spy is attached before the link is written, so the signal cannot be missed.
        QSignalSpy arrived(&server, &ZQMeetingServer::sendAppParamterSignal);
        QLocalSocket socket;
        socket.connectToServer(server.fullServerName());
        QVERIFY(socket.waitForConnected(3000));
        socket.write(link);
        socket.flush();
        QVERIFY(arrived.wait(3000));
        QCOMPARE(arrived.first().first().toString(), QString::fromLatin1(link)); // delivered unchanged
        const QString all = logged->text();
        // Shows that the link was logged at all. Without this, a silent server would pass the next
        // check.
        QVERIFY2(all.contains("meetingCode=900100200"), qPrintable(all));
        // In the long-name row the secret is only the beginning of the ticket, so a cut in the
        // middle of the ticket would be noticed too.
        QVERIFY2(!all.contains(QString::fromLatin1(secret)), qPrintable(all));
        // The long-name link alone is over 3000 bytes, so it can stay under this limit only as an
        // excerpt.
        QVERIFY2(all.size() < 1024, qPrintable(QString::number(all.size())));
    }

    // The engine keeps its state file for test harnesses; the bridge logs what the engine
    // hands it. Neither may hold the SDK token, the id token or a meeting password.
    void engineAndBridgeKeepCredentialsOut()
    {
        // The steps build on each other: initialize, sign in, join, invite. Each waits for the
        // bridge's finish signal before the next begins.
        MeetingEngineControl::setHeadless(true);
        WeMeetManager* bridge = WeMeetManager::instance();
        QSignalSpy initialized(bridge, &WeMeetManager::OnSDKInitializeFinishSignal);
        bridge->initialize("sdk-id-1", kSdkToken, QDir::tempPath(), "app");
        QVERIFY(initialized.wait(3000));
        baseValues->ssoUrl = "https://sso.example.com/login?id_token=";
        baseValues->idToken = kIdToken;
        QSignalSpy signedIn(bridge, &WeMeetManager::OnLoginFinishSignal);
        bridge->login();
        QVERIFY(signedIn.wait(3000));
        // The first argument of the signal is empty when the sign-in went through.
        QCOMPARE(signedIn.first().first().toString(), QString());

        QSignalSpy joined(bridge, &WeMeetManager::OnJoinMeetingFinishSignal);
        // The join goes straight to the SDK service, while the result is awaited on the bridge's
        // signal.
        SDKJoinParam join{"900100200", "王五", kMeetingPassword, "", true, false, false, true};
        GetWemeetSDKInstance()->GetPreMeetingService()->JoinMeeting(join);
        QVERIFY(joined.wait(3000));
        QSignalSpy invited(bridge, &WeMeetManager::OnShareToMeetingFinishSignal);
        QVERIFY(MeetingEngineControl::inviteFromMeeting());
        QVERIFY(invited.wait(3000));
        // The invitation itself still carries the password for the invitation text.
        QVERIFY(invited.first().first().toString().contains(kMeetingPassword));

        const QByteArray state = engineState();
        // A missing or empty state file fails here rather than slipping through the checks for
        // absent secrets.
        QVERIFY2(state.contains("900100200"), state.constData());
        for (const char* secret : {kSdkToken, kIdToken, kMeetingPassword})
            QVERIFY2(!state.contains(secret), state.constData());

        const QString all = logged->text();
        // Proves that the bridge logged the invitation, the one text known to contain the
        // password.
        QVERIFY2(all.contains("WeMeetManager...InviteMeeting...invite_info = "), qPrintable(all));
        QVERIFY2(all.contains("900100200"), qPrintable(all));
        for (const char* secret : {kSdkToken, kIdToken, kMeetingPassword})
            QVERIFY2(!all.contains(QLatin1String(secret)), qPrintable(all));
    }

    // Only web pages may be handed to the desktop by the engine.
    void engineOpensOnlyWebPages_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << QByteArray("https://example.com/guide") << true;
        QTest::newRow("http upper case") << QByteArray("HTTP://example.com/") << true;
        QTest::newRow("local file") << QByteArray("file:///etc/passwd") << false;
        // Comparing only the first four letters with "http" would let this one through.
        QTest::newRow("look-alike scheme") << QByteArray("httpx://example.com/") << false;
        // The scheme is right, but with a single slash the rest is a path and there is no host.
        QTest::newRow("http without host") << QByteArray("http:/etc/passwd") << false;
        QTest::newRow("program") << QByteArray("ms-settings:display") << false;
    }
    void engineOpensOnlyWebPages()
    {
        QFETCH(QByteArray, url);
        QFETCH(bool, accepted);
        // Nothing here starts the engine. It is still running from
        // engineAndBridgeKeepCredentialsOut, because QTest runs the slots in the order of their
        // declaration.
        QVERIFY(MeetingEngineControl::engineState() != QLatin1String("idle"));
        logged->clear();
        GetWemeetSDKInstance()->GetAuthenticationService()->JumpUrlWithLoginStatus(url.constData());
        // The result may be logged only after the call has returned, so this keeps the event loop
        // running until the line appears.
        QTRY_VERIFY(logged->text().contains("JumpUrlWithLoginStatus...code = "));
        const QString all = logged->text();
        // QDebug puts a space between its items, hence the two spaces before the 0. The space
        // after it keeps a longer code that starts with 0 from matching.
        QCOMPARE(all.contains("JumpUrlWithLoginStatus...code =  0 "), accepted);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    QTemporaryDir stateDir;
    // The engine reads its settings once, when it is first used.
    qputenv("ZQ_SDK_ENGINE_STATE", QFile::encodeName(stateDir.filePath("engine-state.json")));
    // Like the state path, this has to be in the environment before anything touches the engine.
    qputenv("ZQ_SDK_ENGINE_HEADLESS", "1");
    QApplication app(argc, argv);
    baseValues = new BaseValues;
    TestLogMasking test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logmasking.moc"
