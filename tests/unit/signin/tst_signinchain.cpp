// The second half of a sign-in (meeting token, SDK, home screen) as the account and phone
// screens run it, against a scripted platform and the simulated meeting engine.

#include "accountlogin.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "phonelogin.h"
#include "signinform.h"
#include "signintestkit.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace SignInTestKit;
namespace Engine = MeetingEngineControl;

// Covers what follows an accepted password or SMS code: the platform's meeting token, SDK
// initialisation if still needed, the SDK's own sign-in and then the home screen. signIn() only
// clicks the button and returns, and each case then waits on the event loop for the outcome.
// bringUpSdk() beforehand makes the chain skip initialisation. Failures must stop the spinner,
// tell the user in a toast and keep the screen. Routes and engine results have to be scripted
// before signIn(), because the requests start with the click.
class TestSignInChain : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // An account screen with a filled form, signing in.
    QPointer<AccountLogin> signIn(bool autoLogin = false)
    {
        QPointer<AccountLogin> screen = showAt(new AccountLogin("1", nullptr), {30, 20});
        fillAccountForm(screen, "600001", "zhangsan", "pw");
        // Cases that expect an empty user file after a failure tick this box, so that the file is
        // empty because the sign-in failed and not because saving was never wanted.
        if (autoLogin)
            w<QCheckBox*>(screen, "chkBoxAutoLogin")->click();
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        return screen;
    }

    // The bridge is a single shared instance, so a second call finds it initialised and returns at
    // once.
    void bringUpSdk()
    {
        WeMeetManager* wm = WeMeetManager::instance();
        if (wm->isInitialized())
            return;
        // The spy is created before initialize() so that a signal sent right away is not missed.
        QSignalSpy ready(wm, &WeMeetManager::OnSDKInitializeFinishSignal);
        wm->initialize("sdk-id-0", "sdk-token-0",
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), "澄屿云会议");
        QVERIFY(ready.wait(5000));
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    // Every case starts from a chain that succeeds throughout and replaces just the answer it is
    // about.
    void init()
    {
        resetEnvironment(server);
        routeAllSuccess(server);
    }

    void freshStartInitialisesThenSignsIn()
    {
        QPointer<AccountLogin> screen = signIn();
        QTRY_COMPARE(homeOpenCount(), 1);
        const QStringList record = Engine::lastInitRecord();
        // The id and token must be those of the platform's answer, ending in 1; bringUpSdk() uses
        // values ending in 0, so the two sources cannot be confused.
        QCOMPARE(record.value(0), QString("sdk-id-1"));
        QCOMPARE(record.value(1), QString("sdk-token-1"));
        QCOMPARE(record.value(4),
                 QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/data/");
        QCOMPARE(record.value(5), QString("澄屿云会议"));
        QCOMPARE(Engine::callCount("Initialize"), 1);
        QCOMPARE(Engine::loginUrls().size(), 1);
        QVERIFY(baseValues->isLogin);
        // The home screen takes over the position at which signIn() placed the account screen.
        QCOMPARE(lastHomePosition(), QPoint(30, 20));
        QTRY_VERIFY(screen.isNull());
    }

    void initialisedSdkSignsInAtOnce()
    {
        bringUpSdk();
        // bringUpSdk() may itself have added a call, so the count is compared with this value and
        // not with zero.
        const int inits = Engine::callCount("Initialize");
        QPointer<AccountLogin> screen = signIn();
        QTRY_COMPARE(homeOpenCount(), 1);
        QCOMPARE(Engine::callCount("Initialize"), inits);
        QCOMPARE(Engine::loginUrls().size(), 1);
    }

    // Statuses the account screen has no road for must not leave it spinning, and nothing
    // of the sign-in is kept.
    void unhandledStatusGivesScreenBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("unknown (4)") << 4;
        QTest::newRow("phone to verify (2)") << 2;
        QTest::newRow("missing (0)") << 0;
    }

    void unhandledStatusGivesScreenBack()
    {
        QFETCH(int, status);
        routeMeetingToken(server, status);
        QPointer<AccountLogin> screen = signIn(true);
        QTRY_COMPARE(toastTexts(screen).size(), 1);
        // The toast has to name the status, so that a report from a user tells which one the
        // platform sent.
        QVERIFY(toastTexts(screen).first().contains(QString::number(status)));
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(screen->isEnabled());
        QVERIFY(userDatKeys().isEmpty());
        // The chain must stop at the token answer, before the SDK is touched.
        QCOMPARE(Engine::callCount("Initialize"), 0);
        QCOMPARE(homeOpenCount(), 0);
        delete screen;
    }

    // A refusal shows the platform's own message, whereas an HTML page with status 500 has none to
    // show and gets a general text.
    void tokenFailureKeepsScreen_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 0 << "用户未开通云会议";
        QTest::newRow("server error") << 1 << "服务器暂时无法处理请求，请稍后重试";
    }

    void tokenFailureKeepsScreen()
    {
        QFETCH(int, kind);
        QFETCH(QString, toast);
        server.setRoute("POST", kTokenPath,
                        kind == 0 ? ScriptedResponse::failure("403", "用户未开通云会议")
                                  : ScriptedResponse::html(500));
        QPointer<AccountLogin> screen = signIn(true);
        QTRY_COMPARE(toastTexts(screen), QStringList{toast});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(userDatKeys().isEmpty());
        delete screen;
    }

    void sdkSignInFailureKeepsScreen()
    {
        bringUpSdk();
        // The engine's message is not passed on: the toast expected below is the screen's fixed
        // text.
        Engine::scriptResult(Engine::Operation::Login, 7, "账号异常");
        QPointer<AccountLogin> screen = signIn(true);
        QTRY_COMPARE(toastTexts(screen), QStringList{"登录失败，请重试！"});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(!baseValues->isLogin);
        // Gives a deletion that was merely scheduled the time to happen, so that the check on the
        // pointer means something.
        QTest::qWait(20);
        QVERIFY(screen);
        QCOMPARE(homeOpenCount(), 0);
        // Saved once the meeting service accepted the user, before the SDK answered.
        QCOMPARE(userDat("LOGININFO/AUTOLOGIN").toString(), QString("1"));
        delete screen;
    }

    void sdkErrorKeepsScreen()
    {
        bringUpSdk();
        // Without an answer the sign-in stays open, and the SDK error raised below is the only
        // thing that can end it.
        Engine::scriptNoAnswer(Engine::Operation::Login);
        QPointer<AccountLogin> screen = signIn();
        // The error must arrive while the SDK sign-in is under way, so the case first waits for
        // the login call to reach the engine.
        QTRY_COMPARE(Engine::loginUrls().size(), 1);
        QVERIFY(screen->busyOverlay()->isSpinning());
        QVERIFY(Engine::raiseSdkError(5, "engine trouble"));
        QTRY_COMPARE(toastTexts(screen), QStringList{"登录失败，请重试！"});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        delete screen;
    }

    void silentSdkInitialisationEnds_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("never answers") << false;
        QTest::newRow("refuses") << true;
    }

    void silentSdkInitialisationEnds()
    {
        QFETCH(bool, refused);
        // A refusal is told as it comes: the screen must not wait out its patience for it.
        SignInScreen::setSdkAnswerTimeout(refused ? 600000 : 300);
        if (refused)
            Engine::scriptResult(Engine::Operation::Initialize, 3, "bad sdk token");
        else
            Engine::scriptNoAnswer(Engine::Operation::Initialize);
        QPointer<AccountLogin> screen = signIn();
        QTRY_VERIFY(Engine::callCount("Initialize") == 1);
        QTRY_COMPARE(toastTexts(screen), QStringList{"云会议初始化失败，请稍后重试"});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(screen->isEnabled());
        QCOMPARE(homeOpenCount(), 0);
        delete screen;
        // The timeout belongs to the class and not to one screen, so it would carry over to later
        // cases.
        SignInScreen::setSdkAnswerTimeout(30000);
    }

    // The screen stays until every receiver of the bridge's sign-in signal has run.
    void secondReceiverSeesScreen()
    {
        bringUpSdk();
        QPointer<AccountLogin> screen = signIn();
        bool aliveForSecond = false;
        int secondCalls = 0;
        // Declared after the variables the lambda captures by reference, so it is destroyed first
        // and cuts the connection while they still exist.
        QObject context;
        QTRY_VERIFY(screen->busyOverlay()->isSpinning());
        // Connected once the sign-in is running. Qt calls direct receivers in the order they were
        // connected, so this one runs after those connected earlier and would notice a screen
        // deleted by one of them.
        connect(WeMeetManager::instance(), &WeMeetManager::OnLoginFinishSignal, &context, [&](QString) {
            ++secondCalls;
            aliveForSecond = !screen.isNull() && screen->isVisible();
        });
        QTRY_COMPARE(secondCalls, 1);
        QVERIFY(aliveForSecond);
        QTRY_COMPARE(homeOpenCount(), 1);
        QTRY_VERIFY(screen.isNull());
    }

    // A sign-in the screen did not start is not its business.
    void foreignSdkSignInIgnored()
    {
        bringUpSdk();
        QPointer<AccountLogin> screen = new AccountLogin("1", nullptr);
        screen->show();
        QSignalSpy done(WeMeetManager::instance(), &WeMeetManager::OnLoginFinishSignal);
        // Goes straight to the bridge, so its finish signal also reaches a screen that is idle.
        WeMeetManager::instance()->login();
        QVERIFY(done.wait(5000));
        // Leaves time for a late reaction, such as a delayed close or a toast, before checking
        // that there was none.
        QTest::qWait(20);
        QVERIFY(screen);
        QCOMPARE(homeOpenCount(), 0);
        QVERIFY(toastTexts(screen).isEmpty());
        delete screen;
    }

    void phoneScreenSavesPhoneIdentity()
    {
        routeAllSuccess(server, "8");
        auto* screen = new PhoneLogin("3", nullptr);
        // The screen deletes itself after the hand-over, so the raw pointer must not be used from
        // then on; the guard tells when it has gone.
        QPointer<PhoneLogin> guard = screen;
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText("13800000003");
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText("111111");
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_COMPARE(homeOpenCount(), 1);
        // Without automatic sign-in nothing of the phone identity stays behind.
        QVERIFY(userDatKeys().isEmpty());
        QVERIFY(baseValues->phoneUserName.isEmpty());
        // The case never picks a country code, so "+86" has to come from the form itself.
        QCOMPARE(requestsTo(server, kTokenPath).value(0).jsonBody().value("mobileCountryCode").toString(),
                 QString("+86"));
        QTRY_VERIFY(guard.isNull());
    }
};

int main(int argc, char** argv)
{
    return runTest<TestSignInChain>(argc, argv);
}

#include "tst_signinchain.moc"
