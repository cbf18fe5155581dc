// The phone sign-in screen through its real widgets, against a scripted platform.

#include "accessiblenames.h"
#include "accountlogin.h"
#include "basefunctions.h"
#include "phonelogin.h"
#include "signinform.h"
#include "signintestkit.h"
#include "waitingspinnerwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace SignInTestKit;

// Drives the phone sign-in screen through real clicks, key presses and field edits, and judges it
// by widget state, toasts, saved sign-in data and the requests a scripted HTTP server records. A
// typical test sets the server's routes, opens a screen, acts on widgets looked up by name, then
// waits for the replies to show. One server serves the whole run, and the environment is reset
// before each test. Screens are held in guarded pointers, because a successful sign-in or a switch
// to another screen destroys the one under test.
class TestPhoneLogin : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // The guarded pointer turns null once the screen is destroyed, which is how tests see that it
    // was replaced; deleting it then does nothing. The position is fixed because
    // accountButtonPassesEdition() expects the next screen at the same point, (60, 40).
    QPointer<PhoneLogin> open(const QString& edition)
    {
        return showAt(new PhoneLogin(edition, nullptr), {60, 40});
    }

    // The lookup name differs from the button's objectName(), which formLooks() finds to be
    // "normalQPushButton".
    static QPushButton* codeButton(QWidget* s) { return w<QPushButton*>(s, "pBtnVerifyCode"); }

    // An enterprise screen whose code button was pressed for phone on company 800001.
    QPointer<PhoneLogin> openAndAskForCode(const QString& phone)
    {
        // Routes have to be set before this call, since the click sends the request. It returns
        // without waiting for the reply, so a caller can still stop or speed up the countdown
        // timer before its first tick.
        QPointer<PhoneLogin> screen = open("1");
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText(phone);
        codeButton(screen)->click();
        return screen;
    }

private slots:
    // A failed QVERIFY here makes Qt Test skip all the test functions, so none runs without a
    // server.
    void initTestCase() { QVERIFY(server.start()); }

    // Runs before each test function and again before each data row. Tests compare absolute
    // numbers, such as requestCount() of 0 or homeOpenCount() of 1, so nothing may carry over from
    // the previous one.
    void init() { resetEnvironment(server); }

    void formLooks()
    {
        QPointer<PhoneLogin> screen = open("1");
        QCOMPARE(w<QLineEdit*>(screen, "lEditAccount")->placeholderText(), QString("请输入手机号"));
        QCOMPARE(w<QLineEdit*>(screen, "lEditVerifyCode")->placeholderText(), QString("请输入验证码"));
        QCOMPARE(codeButton(screen)->text(), QString("获取验证码"));
        // The style sheet draws the logo at the label's left edge: it lines up with the fields.
        QCOMPARE(w<QLabel*>(screen, "lblLogo")->x(), w<QLineEdit*>(screen, "lEditCompanyCode")->x());
        QCOMPARE(codeButton(screen)->objectName(), QString("normalQPushButton"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnPhoneLogin")->objectName(), QString("defaultQPushButton"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnPhoneLogin")->text(), QString("登录"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnAccountLogin")->text(), QString("  账号登录"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnAccountLogin")->iconSize(), QSize(14, 14));
        QCOMPARE(w<QPushButton*>(screen, "pBtnAccountLogin")->cursor().shape(), Qt::PointingHandCursor);
        auto* autoBox = w<QCheckBox*>(screen, "chkBoxAutoLogin");
        QVERIFY(!autoBox->isChecked());
        // isHidden() holds when the box itself was hidden; !isVisible() would also pass if just
        // its parent were not shown.
        QVERIFY(autoBox->isHidden());
        delete screen;
    }

    // Real key events are needed, because QLineEdit::setText() is not checked by a validator. From
    // "138ab00-1" the a, b and - are dropped and the digits after them still count, giving
    // "138001".
    void phoneFieldTakesDigitsOnly()
    {
        QPointer<PhoneLogin> screen = open("1");
        auto* phone = w<QLineEdit*>(screen, "lEditAccount");
        QTest::keyClicks(phone, "138ab00-1");
        QCOMPARE(phone->text(), QString("138001"));
        delete screen;
    }

    // Regulatory is clicked first, so the Financial click has to change the placeholder back
    // rather than find it already right.
    void placeholdersByEdition()
    {
        QPointer<PhoneLogin> screen = open("1");
        auto* company = w<QLineEdit*>(screen, "lEditCompanyCode");
        w<QRadioButton*>(screen, "rdoBtnRegulatory")->click();
        QCOMPARE(company->placeholderText(), QString("请输入部署的证监局代码"));
        w<QRadioButton*>(screen, "rdoBtnFinancial")->click();
        QCOMPARE(company->placeholderText(), QString("请输入公司代码"));
        // Financial stays on this screen.
        QTest::qWait(0);
        // The wait lets events posted by the click run, so a queued change of screen would show
        // here. The pointer is tested before it is used, since a replaced screen would leave it
        // null.
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        delete screen;
    }

    // One row fills all three fields and each other row empties a single one, so a field that
    // dropped out of the rule fails its own row.
    void confirmButtonRule_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all") << "800001"
                             << "13800000001"
                             << "123456" << true;
        QTest::newRow("no code") << "800001"
                                 << "13800000001"
                                 << "" << false;
        QTest::newRow("no phone") << "800001"
                                  << ""
                                  << "123456" << false;
        QTest::newRow("no company") << ""
                                    << "13800000001"
                                    << "123456" << false;
    }

    void confirmButtonRule()
    {
        QFETCH(QString, company);
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, enabled);
        QPointer<PhoneLogin> screen = open("1");
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(company);
        w<QLineEdit*>(screen, "lEditAccount")->setText(phone);
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText(code);
        // Read straight after the edits, with no event loop in between: the button has to follow
        // the text changes at once.
        QCOMPARE(w<QPushButton*>(screen, "pBtnPhoneLogin")->isEnabled(), enabled);
        delete screen;
    }

    // The phone is empty in all the rows. The first two therefore lack both values, and their
    // single expected toast fixes the order: company code first, then phone.
    void codeNeedsCompanyAndPhone_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("toast");
        QTest::newRow("regulator, no code") << "rdoBtnRegulatory"
                                            << ""
                                            << "请输入部署的证监局代码";
        QTest::newRow("enterprise, no code") << "rdoBtnEnterprise"
                                             << ""
                                             << "请输入公司代码";
        QTest::newRow("no phone") << "rdoBtnEnterprise"
                                  << "800001"
                                  << "请输入手机号";
    }

    void codeNeedsCompanyAndPhone()
    {
        QFETCH(QString, radio);
        QFETCH(QString, company);
        QFETCH(QString, toast);
        QPointer<PhoneLogin> screen = open("1");
        w<QRadioButton*>(screen, radio.toLatin1().constData())->click();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(company);
        codeButton(screen)->click();
        // The whole list is compared, so a second toast for the missing phone would fail the row.
        QCOMPARE(toastTexts(screen), QStringList{toast});
        // A refused press must not start the countdown, which would disable the button.
        QVERIFY(codeButton(screen)->isEnabled());
        // Gives a request sent by mistake time to reach the server; without the wait, a count of 0
        // would prove little.
        QTest::qWait(50);
        QCOMPARE(server.requestCount(), 0);
        delete screen;
    }

    // One tick is one call of the timer's slot; the timer itself runs at 1000 ms.
    void countdownTexts()
    {
        routeSignIn(server);
        QPointer<PhoneLogin> screen = openAndAskForCode("13800000001");
        auto* timer = screen->findChild<QTimer*>("verifyTimer");
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        timer->stop(); // the test ticks by hand from here
        // The press disables the button at once, but the label keeps its first text until the
        // first tick.
        QVERIFY(!codeButton(screen)->isEnabled());
        QCOMPARE(codeButton(screen)->text(), QString("获取验证码"));

        // Waiting runs the event loop until the reply arrives. With the timer stopped, no real
        // tick can slip in and shift the counts below.
        QTRY_COMPARE(toastTexts(screen), QStringList{"手机验证码已发送"});
        // value(0) yields an empty record when no request was made, so the comparisons fail
        // cleanly where first() would be undefined.
        const RecordedRequest r = requestsTo(server, kCodePath).value(0);
        QCOMPARE(r.formValue("userName"), QString("13800000001"));
        QCOMPARE(r.formValue("companyCode"), QString("800001"));
        QCOMPARE(r.header("Authorization"), QByteArray("service-token"));

        // Tick n shows 61 - n seconds: the first shows 60, the sixtieth shows 1, and the
        // sixty-first restores the label and enables the button.
        screen->verifyCodeTimeoutSlot();
        QCOMPARE(codeButton(screen)->text(), QString("60秒后重发"));
        for (int second = 2; second <= 60; ++second)
            screen->verifyCodeTimeoutSlot();
        QCOMPARE(codeButton(screen)->text(), QString("1秒后重发"));
        QVERIFY(!codeButton(screen)->isEnabled());
        screen->verifyCodeTimeoutSlot();
        QCOMPARE(codeButton(screen)->text(), QString("获取验证码"));
        QVERIFY(codeButton(screen)->isEnabled());
        QCOMPARE(screen->countdownSeconds(), 0);
        delete screen;
    }

    void countdownRunsOnItsTimer()
    {
        routeSignIn(server);
        QPointer<PhoneLogin> screen = openAndAskForCode("13800000001");
        auto* timer = screen->findChild<QTimer*>("verifyTimer");
        // Changing the interval of a running timer takes effect at once. The 61 ticks then take
        // roughly 122 ms instead of 61 s, well inside the five seconds QTRY_VERIFY waits by
        // default.
        timer->setInterval(2);
        QTRY_VERIFY(codeButton(screen)->isEnabled());
        QCOMPARE(codeButton(screen)->text(), QString("获取验证码"));
        // The countdown has to stop its own timer; otherwise ticks would go on after the button is
        // free.
        QVERIFY(!timer->isActive());
        delete screen;
    }

    void refusedCodeFreesButtonAtNextTick()
    {
        server.setRoute("POST", kCodePath, ScriptedResponse::failure("500", "该手机号未注册"));
        QPointer<PhoneLogin> screen = openAndAskForCode("13900000009");
        // A real tick during the wait below could free the button before the check that it is
        // still disabled.
        screen->findChild<QTimer*>("verifyTimer")->stop();
        // Puts the countdown under way, at 60 seconds, before the test waits for the refusal.
        screen->verifyCodeTimeoutSlot();
        QTRY_COMPARE(toastTexts(screen), QStringList{"该手机号未注册"});
        QVERIFY(!codeButton(screen)->isEnabled());
        // An accepted request would need 60 more ticks at this point. After a refusal the next one
        // ends the countdown, so the user can ask again soon.
        screen->verifyCodeTimeoutSlot();
        QVERIFY(codeButton(screen)->isEnabled());
        QCOMPARE(codeButton(screen)->text(), QString("获取验证码"));
        delete screen;
    }

    // The flag is the kind of company the server reports: "1" listed, "4" regulator, "8"
    // financial. Each row selects a radio button that disagrees with it, and the toast names the
    // edition to choose instead.
    void routingToasts_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("ipoFlag");
        QTest::addColumn<QString>("toast");
        QTest::newRow("listed code, financial chosen") << "rdoBtnFinancial"
                                                       << "1"
                                                       << "该公司代码为上市公司代码，请选择企业版登录";
        QTest::newRow("regulator code") << "rdoBtnEnterprise"
                                        << "4"
                                        << "该公司代码为证监局代码，请选择监管版登录";
        QTest::newRow("financial code") << "rdoBtnRegulatory"
                                        << "8"
                                        << "该公司代码为金融版代码，请选择金融版登录";
    }

    void routingToasts()
    {
        QFETCH(QString, radio);
        QFETCH(QString, ipoFlag);
        QFETCH(QString, toast);
        routeCompanyCheck(server, ipoFlag);
        routeSignIn(server);
        QPointer<PhoneLogin> screen = open("1");
        w<QRadioButton*>(screen, radio.toLatin1().constData())->click();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText("13800000001");
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText("123456");
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{toast});
        // The spinner has to stop along with the toast, or the screen would still look busy while
        // the user corrects the choice.
        QVERIFY(!screen->busyOverlay()->isSpinning());
        // The mismatch ends the attempt after the company check, before any sign-in request goes
        // out.
        QVERIFY(requestsTo(server, kLoginPath).isEmpty());
        delete screen;
    }

    // A phone sign-in ends any remembered automatic sign-in, the account one included.
    void signInClearsAutomaticSignIn()
    {
        writeUserDat({{"LOGININFO/AUTOLOGIN", "1"},
                      {"LOGININFO/REMERBERPASS", "False"},
                      {"LOGININFO2/TYPE", 3},
                      {"LOGININFO2/COMPANYCODE", "800001"}});
        // Flag "8" marks a financial company and fits edition "3"; a mismatch would end in a
        // routing toast instead of a sign-in.
        routeAllSuccess(server, "8");
        QPointer<PhoneLogin> screen = open("3");
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText("13800000001");
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText("654321");
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_COMPARE(homeOpenCount(), 1);
        // The screen destroys itself once the home page is open, so this test has nothing to
        // delete.
        QTRY_VERIFY(screen.isNull());

        const RecordedRequest login = requestsTo(server, kLoginPath).value(0);
        QCOMPARE(login.formValue("type"), QString("1"));
        QCOMPARE(login.formValue("mobile"), QString("13800000001"));
        QCOMPARE(login.formValue("verifyCode"), QString("654321"));
        // The edition given to open() travels on as loginType.
        QCOMPARE(login.formValue("loginType"), QString("3"));
        // Both copies have to go: the saved keys and the value held in memory.
        QVERIFY(!userDatKeys().contains("LOGININFO/AUTOLOGIN"));
        QVERIFY(!userDatKeys().contains("LOGININFO2/COMPANYCODE"));
        QVERIFY(baseValues->autoLogin.isEmpty());
    }

    void automaticPhoneSignIn()
    {
        // AUTOLOGIN "2" makes the screen sign in by itself; the test clicks nothing. The saved
        // TYPE matches the edition the screen is opened with.
        writeUserDat({{"LOGININFO/AUTOLOGIN", "2"},
                      {"LOGININFO2/TYPE", 3},
                      {"LOGININFO2/COMPANYCODE", "800001"},
                      {"LOGININFO2/USERNAME", "zhaoliu"},
                      {"LOGININFO2/TELEPHONE", "13800000003"}});
        routeAllSuccess(server, "8");
        QPointer<PhoneLogin> screen = open("3");
        QCOMPARE(w<QLineEdit*>(screen, "lEditCompanyCode")->text(), QString("800001"));
        QCOMPARE(w<QLineEdit*>(screen, "lEditAccount")->text(), QString("13800000003"));
        QTRY_COMPARE(homeOpenCount(), 1);
        const RecordedRequest sso = requestsTo(server, kSsoPath).value(0);
        QCOMPARE(sso.formValue("companyCode"), QString("800001"));
        // The saved telephone fills the visible field, but the request identifies the user by the
        // saved user name.
        QCOMPARE(sso.formValue("userId"), QString("zhaoliu"));
        // Automatic sign-in skips the company check that a pressed sign-in button goes through.
        QVERIFY(requestsTo(server, kCheckPath).isEmpty());
    }

    void accountButtonPassesEdition()
    {
        QPointer<PhoneLogin> screen = open("2");
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        QTRY_VERIFY(screen.isNull());
        QPointer<AccountLogin> account = visibleTopLevel<AccountLogin>();
        QVERIFY(account);
        QCOMPARE(account->pos(), QPoint(60, 40));
        // Edition "2" is the regulatory one, so its radio button being checked shows that the
        // edition was handed over.
        QVERIFY(w<QRadioButton*>(account, "rdoBtnRegulatory")->isChecked());
        delete account;
    }
    // Tab reaches the phone form's controls row by row (the hidden automatic sign-in box is
    // no stop), in the form's order and after the program's reading-order pass alike.
    void tabReachesEveryControlInReadingOrder_data() { addTabOrderRows(); }
    void tabReachesEveryControlInReadingOrder()
    {
        QFETCH(bool, readingOrderPass);
        QPointer<PhoneLogin> screen = open("1");
        // All three fields are filled because the sign-in button is disabled otherwise, and Tab
        // passes over disabled widgets.
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText("13800000001");
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText("123456");
        if (readingOrderPass)
            AccessibleNames::orderTabs(screen);
        // Of the three edition radio buttons just the checked one is listed, since Tab enters an
        // exclusive group at its checked button. The label lblRight counts twice, once for each
        // link in its text.
        const QStringList forward{
            "pBtnReturn",           "pBtnMin",          "pBtnClose",        "pBtnQRCode",
            "rdoBtnEnterprise",     "lEditCompanyCode", "lEditAccount",     "lEditVerifyCode",
            "pBtnVerifyCode",       "pBtnPhoneLogin",   "pBtnAccountLogin", "lblRight:《软件许可及服务协议》",
            "lblRight:《隐私政策》"};
        QVERIFY(sameStops(tabRound(screen, "pBtnReturn"), forward));
        delete screen;
    }

    // The buttons only the mouse could press before: the code button, the QR corner, 返回.
    void keysDoWhatClicksDo_data()
    {
        // "screen <class>": the screen is replaced by that one; "asks for a code": the SMS
        // code request goes out.
        addKeyColumns();
        // Values follow the column order stop, key, outcome. The key is cast to int to match the
        // type that QFETCH reads.
        QTest::newRow("获取验证码, Space") << "pBtnVerifyCode" << int(Qt::Key_Space) << "asks for a code";
        QTest::newRow("QR sign-in, Enter") << "pBtnQRCode" << int(Qt::Key_Return) << "screen QRCodeLogin";
        QTest::newRow("返回, Space") << "pBtnReturn" << int(Qt::Key_Space) << "screen SplashSelect";
    }
    void keysDoWhatClicksDo()
    {
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        routeAllSuccess(server);
        QPointer<PhoneLogin> screen = open("1");
        // The code request needs company and phone, or the press would end in a toast. The code
        // field stays empty, as none of the rows uses the sign-in button.
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText("800001");
        w<QLineEdit*>(screen, "lEditAccount")->setText("13800000001");
        QVERIFY(pressAt(screen, "pBtnReturn", stop, Qt::Key(key)));
        if (outcome.startsWith("screen ")) {
            // mid(7) cuts off the seven characters of "screen ", so "screen QRCodeLogin" leaves
            // the class name "QRCodeLogin".
            QVERIFY(replacedBy(screen, outcome.mid(7)));
        } else {
            // Exactly one request is expected, so a key press that fired the button twice could
            // fail here.
            QTRY_COMPARE(requestsTo(server, kCodePath).size(), 1);
            QCOMPARE(requestsTo(server, kCodePath).first().formValue("userName"), QString("13800000001"));
        }
        // Matters for the code row, where the screen is still open; a replaced screen has left the
        // pointer null.
        delete screen;
    }
};

int main(int argc, char** argv)
{
    return runTest<TestPhoneLogin>(argc, argv);
}

#include "tst_phonelogin.moc"
