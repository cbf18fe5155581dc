// Scripting the engine from outside the process: the control file it follows and the
// state file it keeps, as end-to-end tests of the real program use them.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "enginecallbackrecorder.h"
#include "enginecontrol.h"
#include "meetingsdk.h"

// Steers the engine by adding JSON lines to one file, and checks the outcome through the recorder
// and a second JSON file. scriptedRun() is one continuous session in which each step builds on the
// state left by the one before.
class TestEngineControlFile : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptedRun();

private:
    void append(const QByteArray& text);
    QJsonObject state() const;

    QString controlPath;
    QString statePath;
};

void TestEngineControlFile::initTestCase()
{
    const QString dir = qEnvironmentVariable("ZQ_TEST_TMP", QDir::tempPath());
    controlPath = dir + "/engine-control.jsonl";
    statePath = dir + "/engine-state.json";
    // Commands left from an earlier run would be followed again, and an old state file could
    // satisfy a wait too early.
    QFile::remove(controlPath);
    QFile::remove(statePath);
    // Read when the engine is first used, as in the real program.
    qputenv("ZQ_SDK_ENGINE_CONTROL", controlPath.toLocal8Bit());
    qputenv("ZQ_SDK_ENGINE_STATE", statePath.toLocal8Bit());
    qputenv("ZQ_SDK_ENGINE_HEADLESS", "1");
}

// Opens and closes the file on each call, so the text has left the buffer on return. No newline is
// added: the caller ends its lines, or leaves one open on purpose. A failed QVERIFY leaves only
// this helper, not the calling test.
void TestEngineControlFile::append(const QByteArray& text)
{
    QFile file(controlPath);
    QVERIFY(file.open(QIODevice::Append));
    file.write(text);
}

// A missing file or incomplete JSON gives an empty object, so a polling comparison simply tries
// again.
QJsonObject TestEngineControlFile::state() const
{
    QFile file(statePath);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

void TestEngineControlFile::scriptedRun()
{
    // Written before the engine is first used. The line that is not JSON must be passed over
    // without stopping the lines after it.
    append("{\"do\":\"result\",\"op\":\"login\",\"code\":5,\"msg\":\"账号已停用\"}\n"
           "this is not json\n"
           "{\"do\":\"waitingRoom\",\"meeting\":\"900100200\"}\n"
           "{\"do\":\"result\",\"op\":\"lo"); // a line still being written
    EngineCallbackRecorder rec;
    IMeetingSDK* sdk = GetWemeetSDKInstance();
    QVERIFY(MeetingEngineControl::headless());
    rec.attach(sdk);
    SDKInitParam p{"id", "token", "", "", "/d/", "app", "/i.ico"};
    sdk->Initialize(p, &rec);
    QTRY_COMPARE(rec.events, QStringList{"Initialize(0,)"});

    sdk->GetAuthenticationService()->Login("https://sso.example.com/login?id_token=secret-id-token-42");
    QTRY_COMPARE(rec.events.last(), QString("Login(5,账号已停用)"));
    // The half line is completed now and applies to the next sign-in.
    append("gin\",\"code\":0,\"msg\":\"\"}\n");
    sdk->GetAuthenticationService()->Login("https://sso.example.com/login?id_token=secret-id-token-42");
    QTRY_COMPARE(rec.events.last(), QString("Login(0,)"));

    // The fifth and sixth values are the microphone and camera choices, read back below as micOn
    // true and cameraOn false.
    SDKJoinParam join{"900100200", "王五", "", "", true, false, false, true};
    sdk->GetPreMeetingService()->JoinMeeting(join);
    // Waits until the engine reports the waiting room, so that the admit line finds someone
    // waiting.
    QTRY_COMPARE(state().value("state").toString(), QString("waitingRoom"));
    append("{\"do\":\"admit\"}\n"); // picked up by the engine's own polling
    QTRY_COMPARE(rec.events.last(), QString("JoinMeeting(0,,900100200)"));

    QJsonObject s = state();
    QCOMPARE(s.value("state").toString(), QString("inMeeting"));
    // One entry for each of the seven values in p.
    QCOMPARE(s.value("initRecord").toArray().size(), 7);
    const QJsonObject record = s.value("joinRecord").toObject();
    QCOMPARE(record.value("meetingCode").toString(), QString("900100200"));
    QCOMPARE(record.value("nickname").toString(), QString("王五"));
    QCOMPARE(record.value("micOn").toBool(), true);
    QCOMPARE(record.value("cameraOn").toBool(), false);
    const QJsonArray urls = s.value("loginUrls").toArray();
    QCOMPARE(urls.size(), 2);
    // The token is replaced by its length: "secret-id-token-42" has 18 characters.
    QCOMPARE(urls.at(0).toString(), QString("https://sso.example.com/login?id_token=***(18)"));
    QFile raw(statePath);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // Searching the raw bytes covers the whole file, not just loginUrls.
    QVERIFY(!raw.readAll().contains("secret-id-token"));

    append("{\"do\":\"forceLogout\",\"msg\":\"elsewhere\"}\n");
    QTRY_COMPARE(rec.events.last(), QString("Logout(2,0,elsewhere)"));
    // A forced logout ends the sign-in but leaves the SDK initialized.
    QTRY_COMPARE(state().value("state").toString(), QString("initialized"));
    ReleaseWemeetSDKInstance();
    // Compared without polling: the final state must be on disk when the release call returns.
    QCOMPARE(state().value("state").toString(), QString("none"));
}

QTEST_MAIN(TestEngineControlFile)
#include "tst_enginecontrolfile.moc"
