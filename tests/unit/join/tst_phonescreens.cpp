// The two phone-number screens: the confirm rule, the SMS code button and its countdown,
// the pre-filled editor, and what each does with the meeting token it asks for again.

#include "accessiblenames.h"
#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "jointestkit.h"
#include "modalanswer.h"
#include "phonenumberpatch.h"
#include "phonenumberverify.h"
#include "phonenumedit.h"
#include "phoneverifyform.h"
#include "qrcodelogin.h"
#include "signinscreen.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QCheckBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace JoinTestKit;
namespace Engine = MeetingEngineControl;

namespace {
// The same three paths serve as route keys on the test server and as filters over its recorded
// requests. If one stopped matching what the screens call, the checks that a list of requests is
// empty would pass without proving anything.
const QByteArray kCodePath = "/tencent-meeting/user/getVerifyCode";
const QByteArray kTokenPath = "/tencent-meeting/user/token";
const QByteArray kApprovePath = "/tencent-meeting/activity/checkActivityApprove";

// Found by object name anywhere below the screen, and null if there is no such child. The callers
// dereference the result directly, so a renamed field crashes the test instead of failing a check.
QLineEdit* areaField(QWidget* screen)
{
    return screen->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"));
}

QLineEdit* numberField(QWidget* screen)
{
    return screen->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"));
}

// QLineEdit::setText() raises textChanged but not textEdited. A case that depends on real typing,
// as areaCodeListByKeyboard() does, sends key clicks to the field instead.
void fill(QWidget* screen, const QString& area, const QString& number, const QString& code)
{
    areaField(screen)->setText(area);
    numberField(screen)->setText(number);
    formWidget<QLineEdit*>(screen, "lEditInputVerifyCode")->setText(code);
}

// The token answers both screens give the screen back on: refused outright, or a status
// that is not an accepted token.
void addTokenOutcomeRows()
{
    // The column names are a contract with routeTokenOutcome(), which fetches all three by name. A
    // data function that calls this one may add rows of its own, but they must fill the same
    // columns in the same order.
    QTest::addColumn<int>("loginStatus");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("toast");
    // The status 1 in this row is never sent, because refused selects the failure answer. In the
    // next row it is the other way round: status 2 is routed as an ordinary answer.
    QTest::newRow("wrong code") << 1 << true << QStringLiteral("验证码错误或已过期");
    QTest::newRow("still unverified") << 2 << false << QStringLiteral("需手机号验证");
}

// The token route for the current row of addTokenOutcomeRows(); the toast it should bring.
QString routeTokenOutcome(HttpTestServer& server)
{
    // QFETCH reads the row now running, so this works only inside a test function whose data
    // function called addTokenOutcomeRows(). For a refusal the toast text is itself the server's
    // message, so the screen has to pass it on. For a mere status the server is not given the text
    // here, and the wording is the screen's own to supply.
    QFETCH(int, loginStatus);
    QFETCH(bool, refused);
    QFETCH(QString, toast);
    if (refused)
        server.setRoute("POST", kTokenPath, ScriptedResponse::failure("1005", toast));
    else
        routeToken(server, loginStatus);
    return toast;
}
} // namespace

// Drives both screens as a user would, by filling fields, clicking and pressing keys, against a
// local HTTP server and a scripted meeting engine. Each case sets its routes and global values
// first, then opens a screen, acts on it and waits with the QTRY macros. Results are read from
// toasts, signals, recorded requests, engine call counts and whether the screen still exists. The
// server is shared by all cases, so init() puts the surroundings back before every data row.
class TestPhoneScreens : public QObject {
    Q_OBJECT

    HttpTestServer server;
    // Set to zero in init() and raised by the home opener installed there, so it counts the
    // openings of the current data row only.
    int m_homeOpened = 0;

    // The screen has no parent, and closing is tested by waiting for it to be deleted. The
    // QPointer turns null at that moment, where a plain pointer would be left dangling. With both
    // arguments left out the screen starts without a number from the link.
    QPointer<PhoneNumberVerify> openVerify(const QString& telephone = QString(),
                                           const QString& country = QString())
    {
        // The meeting code and guest name are fixed here, and verifyHandsBack() expects the same
        // two values in the body of the token request. Change them together.
        auto* screen = new PhoneNumberVerify(QStringLiteral("800200100"), QStringLiteral("访客张三"),
                                             telephone, country, nullptr);
        screen->show();
        return screen;
    }

    // The kind says how the sign-in data is kept: 0 without automatic sign-in, 1 for an account
    // with it, 3 for WeChat with it, as the rows of patchCompletesSignIn_data() show.
    QPointer<PhoneNumberPatch> openPatch(int kind)
    {
        auto* screen = new PhoneNumberPatch(kind, nullptr);
        // An explicit position before show() keeps the window off the default placement, so
        // patchCloseReturnsToAccountSignIn() can tell whether the next screen took it over.
        screen->move(60, 40);
        screen->show();
        return screen;
    }

    // "verify" or "patch", shown.
    QPointer<QWidget> openScreen(const QString& which)
    {
        // Every name other than "verify" opens the sign-in screen with kind 0, so a misspelt row
        // would run against that one. The data() calls are needed because the two QPointer types
        // do not share a template argument with the result.
        if (which == "verify")
            return openVerify().data();
        return openPatch(0).data();
    }

private slots:
    // Qt Test runs none of the test functions when this check fails, so no case has to ask whether
    // the server is listening.
    void initTestCase() { QVERIFY(server.start()); }

    void init()
    {
        // Qt Test calls init() before every data row, not once per function. The reset goes first
        // so that it cannot undo the route, the counter and the opener set after it. Only the SMS
        // code route gets a default here; a case that needs a token or approval answer sets it
        // itself.
        resetEnvironment(server);
        server.setRoute("GET", kCodePath, ScriptedResponse::success(true));
        m_homeOpened = 0;
        SignInScreen::setHomeOpener([this](QWidget*) { ++m_homeOpened; });
    }

    void confirmRule_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        // Each negative row leaves out exactly one field, so a rule that forgot to look at a field
        // fails in the row named after it.
        QTest::newRow("all three") << "86"
                                   << "13800000001"
                                   << "123456" << true;
        QTest::newRow("no area code") << ""
                                      << "13800000001"
                                      << "123456" << false;
        QTest::newRow("no number") << "852"
                                   << ""
                                   << "123456" << false;
        QTest::newRow("no code") << "86"
                                 << "13800000001"
                                 << "" << false;
    }

    void confirmRule()
    {
        QFETCH(QString, area);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        // The casts bring both screens to one pointer type, which the braced list needs. The
        // temporary QPointers end with the list's construction, but nothing here closes the
        // screens, so the plain pointers stay valid through the loop.
        for (QWidget* screen : {static_cast<QWidget*>(openVerify()), static_cast<QWidget*>(openPatch(0))}) {
            auto* confirm = formWidget<QPushButton*>(screen, "pBtnComfirm");
            // A new screen must start with the button off, although the verification screen
            // already has 86 as its area code.
            QVERIFY(!confirm->isEnabled());
            fill(screen, area, number, code);
            QCOMPARE(confirm->isEnabled(), enabled);
            // Refilling shows that the rule is applied again on each change, in both directions.
            // The one-digit code is deliberate: the rule asks for a code that is not empty, not
            // for one of a certain length.
            fill(screen, "86", "13800000001", "1");
            QVERIFY(confirm->isEnabled());
        }
    }

    // The button reads 60..1 seconds, then is usable again; the tick is driven by hand.
    void countdown()
    {
        // No country is passed, so the area code falls back to 86, and the request below is
        // expected to carry it as "+86".
        QPointer<PhoneNumberVerify> screen = openVerify(QStringLiteral("13800000001"));
        auto* button = formWidget<QPushButton*>(screen, "pBtnVerifyCode");
        QTimer* timer = screen->phoneForm()->countdownTimer();
        QCOMPARE(timer->interval(), 1000);
        button->click();
        QVERIFY(!button->isEnabled());
        QVERIFY(timer->isActive());
        // The click returns before the request reaches the server, hence the wait. Should the
        // filtered list still be empty, value(0) gives a default request, and the comparisons fail
        // instead of the test crashing.
        QVERIFY(server.waitForRequestCount(1));
        const RecordedRequest sent = requestsTo(server, kCodePath).value(0);
        QCOMPARE(sent.queryValue("telephone"), QStringLiteral("13800000001"));
        QCOMPARE(sent.queryValue("mobileCountryCode"), QStringLiteral("+86"));
        QTRY_COMPARE(toastTexts(screen), QStringList{QStringLiteral("手机验证码已发送")});
        // Stopped only after the click has been seen to start it and the success toast has
        // arrived. Left running, it would add ticks of its own to the ones made by hand, and the
        // exact seconds below would no longer hold.
        timer->stop();

        // The first tick shows 60, 59 more bring it to 60 - 59 = 1, and one more restores the
        // label and the button. That makes 61 ticks from the first text to a usable button.
        screen->verifyCodeTimeoutSlot();
        QCOMPARE(button->text(), QStringLiteral("60秒后重发"));
        for (int i = 0; i < 59; ++i)
            screen->verifyCodeTimeoutSlot();
        QCOMPARE(button->text(), QStringLiteral("1秒后重发"));
        QVERIFY(!button->isEnabled());
        screen->verifyCodeTimeoutSlot();
        QCOMPARE(button->text(), QStringLiteral("获取验证码"));
        QVERIFY(button->isEnabled());
    }

    void refusedCodeFreesButtonAtNextTick()
    {
        // Replaces the success route that init() set for the same path, so it has to come before
        // the click.
        server.setRoute("GET", kCodePath,
                        ScriptedResponse::failure("400", QStringLiteral("手机号格式不正确")));
        QPointer<PhoneNumberPatch> screen = openPatch(0);
        numberField(screen)->setText(QStringLiteral("138"));
        auto* button = formWidget<QPushButton*>(screen, "pBtnVerifyCode");
        button->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{QStringLiteral("手机号格式不正确")});
        // The refusal by itself does not free the button; that is left to the next tick. One call
        // of the slot is then enough, whereas after a code that was sent the first tick shows 60
        // and the button stays off.
        QVERIFY(!button->isEnabled());
        screen->verifyCodeTimeoutSlot();
        QVERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("获取验证码"));
    }

    void codeNeedsAreaAndNumber_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no area code") << ""
                                      << "13800000001" << QStringLiteral("区号不能为空");
        QTest::newRow("no number") << "86"
                                   << "" << QStringLiteral("手机号不能为空");
    }

    void codeNeedsAreaAndNumber()
    {
        QFETCH(QString, area);
        QFETCH(QString, number);
        QFETCH(QString, toast);
        QPointer<PhoneNumberVerify> screen = openVerify();
        // This also wipes the pre-filled 86, without which the row with no area code could not
        // arise. The SMS code is left empty because asking for one does not depend on it.
        fill(screen, area, number, QString());
        formWidget<QPushButton*>(screen, "pBtnVerifyCode")->click();
        // Compared at once and not with QTRY, since the check on the fields has to answer within
        // the click itself, before any network call.
        QCOMPARE(toastTexts(screen), QStringList{toast});
        QVERIFY(formWidget<QPushButton*>(screen, "pBtnVerifyCode")->isEnabled());
        // A request sent by mistake would still be on its way right after the click, and a count
        // of 0 would prove nothing. The pause runs the event loop, so such a request has time to
        // arrive and be counted.
        QTest::qWait(50);
        QCOMPARE(server.requestCount(), 0);
    }

    void verifyPrefill_data()
    {
        QTest::addColumn<QString>("telephone");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("area");
        // The field holds the code without its plus sign: "+852" becomes "852", "86" stays as it
        // is, and an empty country gives the default "86". The plus is put back when a request is
        // built, as countdown() checks.
        QTest::newRow("link with +852") << "91234567"
                                        << "+852"
                                        << "852";
        QTest::newRow("without plus") << "13800000001"
                                      << "86"
                                      << "86";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "86";
    }

    void verifyPrefill()
    {
        QFETCH(QString, telephone);
        QFETCH(QString, country);
        QFETCH(QString, area);
        QPointer<PhoneNumberVerify> screen = openVerify(telephone, country);
        QCOMPARE(areaField(screen)->text(), area);
        QCOMPARE(numberField(screen)->text(), telephone);
        QCOMPARE(screen->windowTitle(), QStringLiteral("手机号码验证"));
        QVERIFY(formWidget<QLabel*>(screen, "lblRight")->isVisible());
        // Filling the code in opens no area-code list over the form.
        QVERIFY(!screen->findChild<QWidget*>(QStringLiteral("phoneAreaCodeQListWidget"))->isVisible());
    }

    // The guest's token is asked for again with the code; the approval check for the typed
    // number decides what the join dialog is told.
    void verifyHandsBack_data()
    {
        QTest::addColumn<QString>("approval");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<QString>("page");
        // An empty approval code lets the guest in, and then no page is expected. The others come
        // in pairs, 005 and 001 for the registration page, 030 and 007 for the commitment page, so
        // both codes of a pair have to lead to the same place.
        QTest::newRow("admitted") << "" << true << QString();
        QTest::newRow("registration 005") << "005" << false << registrationPage();
        QTest::newRow("registration 001") << "001" << false << registrationPage();
        QTest::newRow("commitment 030") << "030" << false << commitmentPage();
        QTest::newRow("commitment 007") << "007" << false << commitmentPage();
    }

    void verifyHandsBack()
    {
        QFETCH(QString, approval);
        QFETCH(bool, admitted);
        QFETCH(QString, page);
        // Status 1 is the accepted token. Without it the screen would stop at a toast and never
        // ask for the approval that this case is about.
        routeToken(server, 1);
        routeApproval(server, approval);
        QPointer<PhoneNumberVerify> screen = openVerify();
        // The spies must be connected before the click. They keep their records after the sender
        // is deleted, so the counts can still be read once the screen has gone.
        QSignalSpy init(screen.data(), &PhoneNumberVerify::sendWmSdkInitSignal);
        QSignalSpy activity(screen.data(), &PhoneNumberVerify::sendActivityApproveSignal);
        fill(screen, "852", "91234567", "654321");
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        QVERIFY(screen->busyOverlay()->isSpinning());
        // The screen closes whether or not the guest is admitted. By then both answers have been
        // handled, so everything below can be compared without waiting.
        QTRY_VERIFY(screen.isNull());
        // Exactly one of the two signals is due, once. The count is checked before first() is
        // called, and QCOMPARE leaves the function on a mismatch, so first() never meets an empty
        // list. The country typed as 852 arrives as "+852".
        QCOMPARE(init.count(), admitted ? 1 : 0);
        QCOMPARE(activity.count(), admitted ? 0 : 1);
        if (!admitted)
            QCOMPARE(activity.first(), (QList<QVariant>{page, "91234567", "+852"}));

        // The guest's request says accountType "2", while the signed-in user's in
        // patchCompletesSignIn() says "1". The telephone, country and code must be those typed
        // into the form, because openVerify() was given no number.
        const QJsonObject token = requestsTo(server, kTokenPath).value(0).jsonBody();
        QCOMPARE(token.value("accountType").toString(), QStringLiteral("2"));
        QCOMPARE(token.value("serialNo").toString(), QStringLiteral("serial-0001"));
        QCOMPARE(token.value("meetingCode").toString(), QStringLiteral("800200100"));
        QCOMPARE(token.value("nickName").toString(), QStringLiteral("访客张三"));
        QCOMPARE(token.value("telephone").toString(), QStringLiteral("91234567"));
        QCOMPARE(token.value("mobileCountryCode").toString(), QStringLiteral("+852"));
        QCOMPARE(token.value("verifyCode").toString(), QStringLiteral("654321"));
        const QJsonObject check = requestsTo(server, kApprovePath).value(0).jsonBody();
        QCOMPARE(check.value("meetingId").toString(), QStringLiteral("m-1001"));
        QCOMPARE(check.value("telephone").toString(), QStringLiteral("91234567"));
        QCOMPARE(check.value("mobileCountryCode").toString(), QStringLiteral("+852"));
    }

    void verifyNotices_data()
    {
        QTest::addColumn<QString>("approval");
        QTest::addColumn<QString>("notice");
        // Unlike the codes in verifyHandsBack_data(), these keep the screen open behind a message.
        // The 999 row covers a code with no text of its own, which has to end in the general
        // failure notice.
        QTest::newRow("not on the list")
            << "010" << QStringLiteral("当前手机号/账号未在参会名单，无法加入会议！");
        QTest::newRow("expired") << "111" << QStringLiteral("当前会议号已失效！");
        QTest::newRow("unknown code") << "999" << QStringLiteral("入会认证失败！");
    }

    void verifyNotices()
    {
        QFETCH(QString, approval);
        QFETCH(QString, notice);
        routeToken(server, 1);
        routeApproval(server, approval);
        QPointer<PhoneNumberVerify> screen = openVerify(QStringLiteral("13800000001"), QStringLiteral("+86"));
        QSignalSpy init(screen.data(), &PhoneNumberVerify::sendWmSdkInitSignal);
        QSignalSpy activity(screen.data(), &PhoneNumberVerify::sendActivityApproveSignal);
        formWidget<QLineEdit*>(screen, "lEditInputVerifyCode")->setText(QStringLiteral("111111"));
        // Prepared before the click because a modal message runs an event loop of its own, and the
        // test could not go on to answer it once it was up.
        auto answer = acceptNextModal();
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        QTRY_VERIFY(answer->answered);
        QCOMPARE(answer->message, notice);
        // After the notice the guest must be able to try again, so the screen is still there, no
        // longer spinning, and has told the join dialog nothing. A sum of 0 rules out both signals
        // at once.
        QVERIFY(!screen.isNull());
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QCOMPARE(init.count() + activity.count(), 0);
    }

    void verifyTokenOutcomes_data()
    {
        addTokenOutcomeRows();
        // Added here and not in the shared rows, so only the verification screen is run with
        // status 7.
        QTest::newRow("unknown status") << 7 << false << QStringLiteral("暂时无法入会，请稍后重试");
    }

    // Every answer but an accepted token gives the screen back (and asks nothing more).
    void verifyTokenOutcomes()
    {
        const QString toast = routeTokenOutcome(server);
        QPointer<PhoneNumberVerify> screen = openVerify(QStringLiteral("13800000001"), QStringLiteral("+86"));
        formWidget<QLineEdit*>(screen, "lEditInputVerifyCode")->setText(QStringLiteral("1"));
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{toast});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(screen->isEnabled());
        // The approval check may follow only an accepted token. Reading this after the toast and
        // the stopped spinner means the token answer has already been handled.
        QVERIFY(requestsTo(server, kApprovePath).isEmpty());
    }

    void verifyClosesOnLink()
    {
        // The screen has to be open before the signal is emitted, as a signal reaches only
        // receivers already connected. The wait allows for a deletion that happens later in the
        // event loop.
        QPointer<PhoneNumberVerify> screen = openVerify();
        emit WeMeetManager::instance()->linkJoinMeetingSignal();
        QTRY_VERIFY(screen.isNull());
    }

    // Confirmed with the SDK not yet initialised: initialise, sign in, then the home screen;
    // the sign-in data is kept as the kind says.
    void patchCompletesSignIn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("autoLogin");
        QTest::addColumn<bool>("sdkUp");
        // Kind 0 must leave the stored value empty, while 1 and 3 are stored as their own number
        // in text. The last row also starts with the SDK running, which is the case where it must
        // not be initialised a second time.
        QTest::newRow("account, no automatic sign-in") << 0 << QString() << false;
        QTest::newRow("account, automatic") << 1 << "1" << false;
        QTest::newRow("wechat, automatic, SDK up") << 3 << "3" << true;
    }

    void patchCompletesSignIn()
    {
        QFETCH(int, kind);
        QFETCH(QString, autoLogin);
        QFETCH(bool, sdkUp);
        // The engine is reset after the SDK has been brought up, so the calls made for that are
        // not counted. The expected counts then belong to the screen alone: no Initialize and one
        // Login with the SDK up, one of each without.
        if (sdkUp)
            QVERIFY(bringUpSignedInSdk());
        Engine::reset();
        Engine::setHeadless(true);
        routeToken(server, 1);
        // These stand for what the earlier account sign-in left behind. The tenant is expected
        // back in the query of the token request and the gateway token in its Authorization
        // header, while personName is what the screen shows.
        baseValues->gatewayTenantInfo = QStringLiteral("tenant-1");
        baseValues->gatewayAccessToken = QStringLiteral("gateway-token");
        baseValues->personName = QStringLiteral("王芳");
        baseValues->loginUserName = QStringLiteral("wangfang");
        QPointer<PhoneNumberPatch> screen = openPatch(kind);
        QCOMPARE(formWidget<QLabel*>(screen, "lblName")->text(), QStringLiteral("王芳"));
        QVERIFY(!formWidget<QLabel*>(screen, "lblRight")->isVisible());
        fill(screen, "86", "13600000003", "246810");
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        // The home screen is the last step of the sign-in, so waiting for it lets the state and
        // the call counts be compared directly. The screen's own deletion is waited for separately
        // below.
        QTRY_COMPARE(m_homeOpened, 1);
        QVERIFY(baseValues->isLogin);
        QCOMPARE(Engine::callCount("Initialize"), sdkUp ? 0 : 1);
        QCOMPARE(Engine::callCount("Login"), 1);
        // A value that is missing and one that is stored empty both read as an empty string here,
        // so kind 0 may be kept either way.
        QCOMPARE(userDat("/LOGININFO/AUTOLOGIN").toString(), autoLogin);
        QTRY_VERIFY(screen.isNull());

        const RecordedRequest token = requestsTo(server, kTokenPath).value(0);
        QCOMPARE(token.queryValue("tenant_info"), QStringLiteral("tenant-1"));
        QCOMPARE(token.header("Authorization"), QByteArray("gateway-token"));
        const QJsonObject body = token.jsonBody();
        QCOMPARE(body.value("accountType").toString(), QStringLiteral("1"));
        QCOMPARE(body.value("telephone").toString(), QStringLiteral("13600000003"));
        QCOMPARE(body.value("mobileCountryCode").toString(), QStringLiteral("+86"));
        QCOMPARE(body.value("verifyCode").toString(), QStringLiteral("246810"));
    }

    void patchTokenOutcomes_data() { addTokenOutcomeRows(); }

    void patchTokenOutcomes()
    {
        const QString toast = routeTokenOutcome(server);
        QFETCH(bool, refused);
        // Starting from a stored "1" makes the two outcomes distinguishable: a refusal must clear
        // it, while status 2 must leave it alone. On an empty store both rows would look the same.
        writeUserDat({{"/LOGININFO/AUTOLOGIN", "1"}});
        QPointer<PhoneNumberPatch> screen = openPatch(1);
        fill(screen, "86", "13600000003", "1");
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{toast});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QCOMPARE(Engine::callCount("Login"), 0);
        QCOMPARE(m_homeOpened, 0);
        // A refused token keeps the account without automatic sign-in.
        QCOMPARE(userDat("/LOGININFO/AUTOLOGIN").toString(), refused ? QString() : QStringLiteral("1"));
    }

    void patchSdkSignInFails()
    {
        routeToken(server, 1);
        // The token is accepted, so the failure comes from the engine's Login. The scripted
        // message differs from the expected toast on purpose, which shows that the user gets the
        // screen's own wording and not the engine's.
        Engine::scriptResult(Engine::Operation::Login, 1003, QStringLiteral("idToken无效"));
        QPointer<PhoneNumberPatch> screen = openPatch(0);
        fill(screen, "86", "13600000003", "1");
        formWidget<QPushButton*>(screen, "pBtnComfirm")->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{QStringLiteral("登录失败，请重试！")});
        QVERIFY(!baseValues->isLogin);
        QCOMPARE(m_homeOpened, 0);
    }

    // An account without a phone number comes here from the account sign-in, which closes.
    void accountSignInWithoutPhoneOpensPatch_data()
    {
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<int>("kind");
        // The kind depends only on the box for automatic sign-in: ticked gives 1, left alone gives
        // 0. These are the same kinds patchCompletesSignIn() starts from.
        QTest::newRow("automatic sign-in") << true << 1;
        QTest::newRow("without") << false << 0;
    }

    void accountSignInWithoutPhoneOpensPatch()
    {
        QFETCH(bool, autoLogin);
        QFETCH(int, kind);
        // The paths are appended without a slash of their own, so baseUrl() has to end in one for
        // the requests to match the routes set below.
        baseValues->cloudUrl = server.baseUrl() + QStringLiteral("capital-cloud-api/");
        baseValues->idmUrl = server.baseUrl() + QStringLiteral("capital-idm/");
        server.setRoute("POST", "/capital-cloud-api/application/portCloudApplication",
                        ScriptedResponse::success(QJsonObject{{"ipoFlag", "0"}}));
        server.setRoute("POST", "/capital-idm/api/user/loginByType",
                        ScriptedResponse::success(QJsonObject{{"zqUserName", "wangfang"},
                                                              {"personName", "王芳"},
                                                              {"companyCode", "600001"},
                                                              {"gateway_tenant_info", "tenant-1"},
                                                              {"gateway_access_token", "gateway-token"}}));
        // Status 3 is what sends a sign-in on to the phone screen. It differs from the 2 in
        // addTokenOutcomeRows(), which only brings a toast on the screen itself.
        routeToken(server, 3);
        QPointer<AccountLogin> account = new AccountLogin(QStringLiteral("1"), nullptr);
        // This position is neither the default nor the 60, 40 of openPatch(), so finding it on the
        // new window shows that it was handed over.
        account->move(70, 50);
        account->show();
        formWidget<QLineEdit*>(account, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        formWidget<QLineEdit*>(account, "lEditAccount")->setText(QStringLiteral("wangfang"));
        formWidget<QLineEdit*>(account, "lEditPassword")->setText(QStringLiteral("pw"));
        // click() toggles the box, so this relies on it starting out unticked.
        if (autoLogin)
            formWidget<QCheckBox*>(account, "chkBoxAutoLogin")->click();
        formWidget<QPushButton*>(account, "pBtnAccountLogin")->click();
        QTRY_VERIFY(account.isNull());
        // Looked up once, without retrying, so the phone screen must already be visible when the
        // account screen is deleted. The order matters to the user too, who would otherwise see no
        // window for a moment.
        PhoneNumberPatch* patch = visibleTopLevel<PhoneNumberPatch>();
        QVERIFY(patch);
        QCOMPARE(patch->signInKind(), kind);
        QCOMPARE(patch->pos(), QPoint(70, 50));
        QCOMPARE(formWidget<QLabel*>(patch, "lblName")->text(), QStringLiteral("王芳"));
        QVERIFY(!patch->busyOverlay()->isSpinning());
    }

    void qrSignInWithoutPhoneOpensPatch()
    {
        baseValues->idmUrl = server.baseUrl() + QStringLiteral("capital-idm/");
        QRCodeLogin::setPollInterval(20);
        // The QR sign-in goes through a chain of answers: the link with its uuid, the binding
        // status, the account data for that uuid, and then the token. Each route has to be in
        // place before the screen is shown, because nothing is clicked here and it starts by
        // itself.
        server.setRoute("POST", "/capital-idm/api/user/getWeixinLoginUrl",
                        ScriptedResponse::success(
                            QJsonObject{{"weixinLoginUrl", "http://127.0.0.1/qr/u1"}, {"uuid", "u1"}}));
        server.setRoute("POST", "/capital-idm/api/user/getBindingStatus",
                        ScriptedResponse::success(QJsonObject{{"bindingStatus", "3"}}));
        server.setRoute("POST", "/capital-idm/api/user/simulateLoginByUUID",
                        ScriptedResponse::success(QJsonObject{{"zqUserName", "wangfang"},
                                                              {"personName", "王芳"},
                                                              {"gateway_tenant_info", "tenant-1"},
                                                              {"gateway_access_token", "gateway-token"}}));
        routeToken(server, 3);
        QPointer<QRCodeLogin> qr = new QRCodeLogin(QStringLiteral("AccountLogin"), nullptr);
        qr->show();
        QTRY_VERIFY(qr.isNull());
        PhoneNumberPatch* patch = visibleTopLevel<PhoneNumberPatch>();
        QVERIFY(patch);
        // Kind 0 and not 3, which patchCompletesSignIn_data() uses for WeChat with automatic
        // sign-in: nothing on this path turned that on.
        QCOMPARE(patch->signInKind(), 0);
        QCOMPARE(formWidget<QLabel*>(patch, "lblName")->text(), QStringLiteral("王芳"));
    }

    // Every control the mouse reaches, Tab reaches too, row by row: the window buttons, the
    // phone editor (its number, then its area code), the code and its button, 确定, and on
    // the verification screen the agreement links one by one; both in the order the form
    // lists them and after the reading-order pass the program makes over every window.
    void tabGoesInReadingOrder_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("readingOrderPass");
        QTest::addColumn<QStringList>("expected");
        const QStringList form{"pBtnReturn",        "pBtnMin",
                               "pBtnClose",         "underlinePaddingQLineEdit",
                               "noBorderQLineEdit", "lEditInputVerifyCode",
                               "pBtnVerifyCode",    "pBtnComfirm"};
        // One label holds both links, so a stop inside it is written as the label's name, a colon
        // and the link's text. The focus stays on the same widget between the two, and the name
        // alone could not tell them apart.
        const QStringList links{"lblRight:《软件许可及服务协议》", "lblRight:《隐私政策》"};
        // Both values of pass expect the same list, so the form's own order already has to be
        // right and the pass must not disturb it. Only the verification rows add the links, as the
        // other screen hides lblRight.
        for (const bool pass : {false, true}) {
            const char* how = pass ? "after the reading-order pass" : "form's order";
            QTest::addRow("手机号码验证, %s", how) << "verify" << pass << form + links;
            QTest::addRow("人员信息维护, %s", how) << "patch" << pass << form;
        }
    }
    void tabGoesInReadingOrder()
    {
        QFETCH(QString, screen);
        QFETCH(bool, readingOrderPass);
        QFETCH(QStringList, expected);
        QPointer<QWidget> shown = openScreen(screen);
        // Filled in, so that 确定 is enabled and on the way too.
        fill(shown, "86", "13800000001", "123456");
        if (readingOrderPass)
            AccessibleNames::orderTabs(shown);
        auto* back = formWidget<QPushButton*>(shown, "pBtnReturn");
        QCOMPARE(tabRound(shown, back), expected);
        // Walked backwards as well, since a stop that handles Tab itself, such as the links, could
        // get Shift+Tab wrong while the forward round is right.
        QCOMPARE(tabRound(shown, back, true), reversedRound(expected));
    }

    // The area-code list by keyboard, after the program's reading-order pass: Tab from the
    // typed code goes on to the list it opened; Enter there chooses the marked code and
    // sends the focus back to the number, Tab goes on below and closes the list, which
    // would otherwise lie over the field taking the typing.
    void areaCodeListByKeyboard_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("focus");
        // The two rows differ in what becomes of the typed text. Enter takes the marked entry,
        // 852, and returns to the number. Tab keeps 85 exactly as typed, without completing it to
        // an entry, and moves down to the SMS code.
        QTest::newRow("Enter chooses") << "852" << int(Qt::Key_Return) << "852"
                                       << "underlinePaddingQLineEdit";
        QTest::newRow("Tab goes on") << "85" << int(Qt::Key_Tab) << "85"
                                     << "lEditInputVerifyCode";
    }
    void areaCodeListByKeyboard()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, area);
        QFETCH(QString, focus);
        QPointer<PhoneNumberVerify> screen = openVerify(QStringLiteral("13800000001"));
        AccessibleNames::orderTabs(screen);
        auto* list = screen->findChild<QWidget*>(QStringLiteral("phoneAreaCodeQListWidget"));
        // The field is reached by Tab because the later focus checks need it to hold the real
        // focus. Key events sent straight to a widget arrive even when it does not have it.
        QVERIFY(tabTo(screen, formWidget<QPushButton*>(screen, "pBtnReturn"), "noBorderQLineEdit"));
        // The field starts with 86, which has to go before the digits are typed. The typing is
        // done with key clicks, as the list is expected to open for a user's input.
        areaField(screen)->clear();
        QTest::keyClicks(areaField(screen), typed);
        QVERIFY(list->isVisible());
        QTest::keyClick(areaField(screen), Qt::Key_Tab);
        QCOMPARE(focusedStop(screen), QStringLiteral("phoneAreaCodeQListWidget"));
        QTest::keyClick(list, Qt::Key(key));
        QCOMPARE(areaField(screen)->text(), area);
        // The focus may move a little after the key, so it is waited for. Once it has arrived the
        // list has to be hidden already, and that is checked without waiting.
        QTRY_COMPARE(focusedStop(screen), focus);
        QVERIFY(!list->isVisible());
    }

    // What a click does, the key does on the control Tab brought the focus to, and only that:
    // the form is filled in, so a key that also pressed the default 确定 would ask for the
    // meeting token.
    void keysDoWhatClicksDo_data()
    {
        // "closes": the screen goes; "account sign-in": that screen takes its place;
        // "minimised"; "asks for a code": the SMS code request goes out; "opens <file>": the
        // desktop is asked to open that document.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("验证, 返回, Space") << "verify"
                                           << "pBtnReturn" << int(Qt::Key_Space) << "closes";
        QTest::newRow("验证, 返回, Enter") << "verify"
                                           << "pBtnReturn" << int(Qt::Key_Return) << "closes";
        QTest::newRow("验证, 关闭, Enter") << "verify"
                                           << "pBtnClose" << int(Qt::Key_Return) << "closes";
        QTest::newRow("验证, 最小化, Space") << "verify"
                                             << "pBtnMin" << int(Qt::Key_Space) << "minimised";
        QTest::newRow("验证, 获取验证码, Space")
            << "verify"
            << "pBtnVerifyCode" << int(Qt::Key_Space) << "asks for a code";
        QTest::newRow("验证, 获取验证码, Enter")
            << "verify"
            << "pBtnVerifyCode" << int(Qt::Key_Return) << "asks for a code";
        QTest::newRow("验证, licence link, Enter")
            << "verify"
            << "lblRight:《软件许可及服务协议》" << int(Qt::Key_Return) << "opens 软件许可及服务协议.pdf";
        // The only row with Key_Enter, the key on the number pad. The other Enter rows send
        // Key_Return, and Qt reports the two as different keys, so code that handles one does not
        // thereby handle the other.
        QTest::newRow("验证, privacy link, Enter")
            << "verify"
            << "lblRight:《隐私政策》" << int(Qt::Key_Enter) << "opens 隐私政策.pdf";
        // Leaving differs between the screens: the verification screen simply closes, while this
        // one has to give way to the account sign-in.
        QTest::newRow("维护, 返回, Space") << "patch"
                                           << "pBtnReturn" << int(Qt::Key_Space) << "account sign-in";
        QTest::newRow("维护, 关闭, Enter") << "patch"
                                           << "pBtnClose" << int(Qt::Key_Return) << "account sign-in";
        QTest::newRow("维护, 最小化, Enter") << "patch"
                                             << "pBtnMin" << int(Qt::Key_Return) << "minimised";
        QTest::newRow("维护, 获取验证码, Enter")
            << "patch"
            << "pBtnVerifyCode" << int(Qt::Key_Return) << "asks for a code";
    }
    void keysDoWhatClicksDo()
    {
        QFETCH(QString, screen);
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        // Declared before anything is pressed, and kept to the end of the function, so that it
        // covers the key press and the checks that nothing was opened.
        OpenedDocuments opened;
        QPointer<QWidget> shown = openScreen(screen);
        fill(shown, "86", "13800000001", "123456");
        AccessibleNames::orderTabs(shown);
        QVERIFY(tabTo(shown, formWidget<QPushButton*>(shown, "pBtnReturn"), stop));
        // Sent to whatever really has the focus and not to the control the row names, so the key
        // goes where a user's would after the same Tabs. For a link that is the label containing
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        if (outcome == "closes") {
            QTRY_VERIFY(shown.isNull());
        } else if (outcome == "account sign-in") {
            QTRY_VERIFY(shown.isNull());
            QVERIFY(visibleTopLevel<AccountLogin>());
        } else if (outcome == "minimised") {
            QTRY_VERIFY(shown->isMinimized());
        } else if (outcome == "asks for a code") {
            QTRY_COMPARE(requestsTo(server, kCodePath).size(), 1);
            QCOMPARE(requestsTo(server, kCodePath).first().queryValue("telephone"),
                     QStringLiteral("13800000001"));
        } else {
            // mid(6) cuts off "opens ", which is six characters, so "opens 隐私政策.pdf" leaves
            // "隐私政策.pdf". Any outcome not named in a branch above ends up here, so a new kind of
            // outcome needs its own branch.
            QTRY_COMPARE(opened.names, QStringList{outcome.mid(6)});
            QVERIFY(shown && shown->isVisible());
        }
        // From here on the other effects are ruled out, each unless it is the outcome wanted. They
        // are read after the expected effect has been waited for. The last check applies to every
        // row: a token request would mean the key had pressed 确定 as well.
        if (outcome != "asks for a code")
            QVERIFY(requestsTo(server, kCodePath).isEmpty());
        if (!outcome.startsWith("opens "))
            QVERIFY(opened.names.isEmpty());
        QVERIFY(requestsTo(server, kTokenPath).isEmpty());
    }

    // Under the program's style sheet a button Tab has reached looks different from the same
    // button without the focus: at least a ring of pixels around it changes; 确定 keeps its
    // blue fill inside the ring.
    void focusedButtonsShowAMark_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        for (const char* screen : {"verify", "patch"}) {
            for (const char* button : {"pBtnComfirm", "pBtnVerifyCode", "pBtnReturn", "pBtnClose"})
                QTest::addRow("%s, %s", screen, button) << screen << button;
        }
    }
    void focusedButtonsShowAMark()
    {
        QFETCH(QString, screen);
        QFETCH(QString, button);
        // Loaded before the screen is opened, so the screen is built and laid out under it from
        // the start.
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        // The other cases here see the screens without it, as they were written for.
        struct StyleSheetOff {
            // Done in a destructor because a failing QVERIFY returns from the middle of the
            // function. A plain call at the end would then be skipped and the style sheet would
            // stay on for the cases that follow.
            ~StyleSheetOff() { qApp->setStyleSheet(QString()); }
        } styleSheetOff;
        QPointer<QWidget> shown = openScreen(screen);
        fill(shown, "86", "13800000001", "123456");
        auto* target = formWidget<QPushButton*>(shown, qPrintable(button));
        auto* back = formWidget<QPushButton*>(shown, "pBtnReturn");
        // The pointer must not hover the button in one picture and not in the other.
        QCursor::setPos(shown->mapToGlobal(QPoint(-50, -50)));
        // The picture without the mark is taken with the focus in the code field, which is none of
        // the buttons under test. Both pictures thus come from the same filled form, and the focus
        // is what differs between them.
        QVERIFY(tabTo(shown, back, "lEditInputVerifyCode"));
        const QImage plain = target->grab().toImage();
        QVERIFY(tabTo(shown, back, button));
        const QImage focused = target->grab().toImage();
        // The last argument is true only for 确定, whose fill has to survive inside the ring. An
        // empty result means the mark is fine; otherwise the text becomes the failure message.
        const QString fault = focusMarkFault(plain, focused, button == "pBtnComfirm");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void patchCloseReturnsToAccountSignIn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("close") << "pBtnClose";
        QTest::newRow("return") << "pBtnReturn";
    }

    void patchCloseReturnsToAccountSignIn()
    {
        QFETCH(QString, button);
        QPointer<PhoneNumberPatch> screen = openPatch(0);
        // Read now, because the screen no longer exists when the position is compared with that of
        // the account sign-in.
        const QPoint at = screen->pos();
        // Escape closes a dialog by itself; on this screen it does nothing, like on every
        // sign-in screen (leaving is for the buttons).
        QWidget* focused = QApplication::focusWidget();
        // The focus may be nowhere or in a window left by an earlier case. The key therefore goes
        // to the focused widget only if it lies inside this screen, and otherwise to the screen
        // itself.
        QTest::keyClick(focused && screen->isAncestorOf(focused) ? focused : screen.data(), Qt::Key_Escape);
        // Lets a close that Escape might have queued take effect before the check; without this
        // the screen could look open simply because nothing had been processed yet.
        QCoreApplication::processEvents();
        QVERIFY(screen && screen->isVisible());
        formWidget<QPushButton*>(screen, button.toLatin1().constData())->click();
        QTRY_VERIFY(screen.isNull());
        AccountLogin* account = visibleTopLevel<AccountLogin>();
        QVERIFY(account);
        QCOMPARE(account->pos(), at);
    }
};

// The test class is declared in this .cpp file, so its meta-object comes from the moc output
// included below. Without that include the program would not link, and Qt Test finds the cases
// through the same meta-object.
int main(int argc, char** argv)
{
    return runAppTest<TestPhoneScreens>(argc, argv);
}

#include "tst_phonescreens.moc"
