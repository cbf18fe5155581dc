// The account sign-in screen through its real widgets, against a scripted platform.

#include "accessiblenames.h"
#include "accountlogin.h"
#include "basefunctions.h"
#include "enginecontrol.h"
#include "logincomverifyhttp.h"
#include "phonelogin.h"
#include "signinform.h"
#include "signintestkit.h"
#include "splashselect.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace SignInTestKit;
using SignInForm::findFormWidget;

// Every case starts from the state init() sets up, scripts the routes it needs, then opens a
// screen and works its widgets by their form names. Screens are held in QPointers because they
// delete themselves on closing: a null pointer is how a case sees that a screen has gone. Cases
// that leave the screen open delete it at the end.
class TestAccountLogin : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // A screen as the start screen opens it: created, placed, shown.
    QPointer<AccountLogin> open(const QString& edition)
    {
        // The position 120, 80 is a fixed value that later cases compare with the place where the
        // next screen or the home screen opens.
        return showAt(new AccountLogin(edition, nullptr), {120, 80});
    }

    // Writes a saved sign-in to User.dat as an earlier run would have left it, with the password
    // encoded. It has to be called before the screen is created if the screen is to prefill from
    // it. type is the edition number, and autoLogin is "1" for automatic sign-in or empty for
    // none. The key spellings, REMERBERPASS included, must stay as they are, because the stored
    // data is checked under the same names.
    void rememberAccount(int type, bool remember, const QString& autoLogin)
    {
        writeUserDat({{"LOGININFO/REMERBERPASS", remember ? "True" : "False"},
                      {"LOGININFO/TYPE", type},
                      {"LOGININFO/COMPANYCODE", "600001"},
                      {"LOGININFO/USERNAME", "zhangsan"},
                      {"LOGININFO/PASSWORD", encodeSavedPassword("s3cret!")},
                      {"LOGININFO/AUTOLOGIN", autoLogin}});
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    // Qt Test calls init() before each data row too, so no row sees requests, stored data or
    // counts from the row before.
    void init() { resetEnvironment(server); }

    void formLooks_data()
    {
        // formName is the name used to find the widget, while role is the objectName it carries at
        // run time. The two differ for shared looks: pBtnMin, pBtnClose and pBtnReturn all carry
        // titlePushButton. A plain findChild() by form name would therefore miss them.
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("text");
        QTest::newRow("min") << "pBtnMin"
                             << "titlePushButton"
                             << "";
        QTest::newRow("close") << "pBtnClose"
                               << "titlePushButton"
                               << "";
        QTest::newRow("return") << "pBtnReturn"
                                << "titlePushButton"
                                << "";
        QTest::newRow("logo") << "lblLogo"
                              << "logoQLabel"
                              << "";
        QTest::newRow("qr") << "pBtnQRCode"
                            << "iconPushButton"
                            << "";
        QTest::newRow("type") << "lblType"
                              << "normalQLabel"
                              << "请选择版本：";
        QTest::newRow("company") << "lEditCompanyCode"
                                 << "normalQLineEdit"
                                 << "请输入公司代码";
        QTest::newRow("account") << "lEditAccount"
                                 << "normalQLineEdit"
                                 << "请输入账号";
        QTest::newRow("password") << "lEditPassword"
                                  << "normalQLineEdit"
                                  << "请输入密码";
        QTest::newRow("login") << "pBtnAccountLogin"
                               << "defaultQPushButton"
                               << "登录";
        // The two leading blanks are part of the expected text; the comparison is exact.
        QTest::newRow("phone") << "pBtnPhoneLogin"
                               << "iconPushButton"
                               << "  手机登录";
        QTest::newRow("tip") << "lblTip"
                             << "tipQLabel"
                             << "登录即表示您已阅读并同意";
        QTest::newRow("auto") << "chkBoxAutoLogin"
                              << "chkBoxAutoLogin"
                              << "自动登录";
        QTest::newRow("remember") << "chkBoxRemberPwd"
                                  << "chkBoxRemberPwd"
                                  << "记住密码";
        QTest::newRow("enterprise") << "rdoBtnEnterprise"
                                    << "rdoBtnEnterprise"
                                    << "企业版";
        QTest::newRow("regulatory") << "rdoBtnRegulatory"
                                    << "rdoBtnRegulatory"
                                    << "监管版";
        QTest::newRow("financial") << "rdoBtnFinancial"
                                   << "rdoBtnFinancial"
                                   << "金融版";
    }

    void formLooks()
    {
        QFETCH(QString, formName);
        QFETCH(QString, role);
        QFETCH(QString, text);
        QPointer<AccountLogin> screen = open("1");
        QWidget* widget = findFormWidget<QWidget*>(screen, formName.toLatin1().constData());
        QVERIFY(widget);
        QCOMPARE(widget->objectName(), role);
        // The expected text sits in a different property for each kind of widget: the placeholder
        // for a line edit, the text for a label or button. QAbstractButton covers push buttons,
        // check boxes and radio buttons, which must also show the hand cursor.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QCOMPARE(edit->placeholderText(), text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            QCOMPARE(button->text(), text);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
        // A failed check returns before this line and leaves the screen open; resetEnvironment()
        // clears such leftovers before the next case.
        delete screen;
    }

    void formDetails()
    {
        QPointer<AccountLogin> screen = open("1");
        QCOMPARE(screen->windowTitle(), QString("澄屿云会议"));
        // The style sheet draws the logo at the label's left edge: it lines up with the fields.
        QCOMPARE(w<QLabel*>(screen, "lblLogo")->x(), w<QLineEdit*>(screen, "lEditCompanyCode")->x());
        // Other cases rely on this attribute: they wait for the QPointer to become null after a
        // click that closes the screen.
        QVERIFY(screen->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(screen->windowModality(), Qt::ApplicationModal);
        QVERIFY(screen->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w<QLineEdit*>(screen, "lEditPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(w<QPushButton*>(screen, "pBtnClose")->toolTip(), QString("关闭"));
        QCOMPARE(w<QPushButton*>(screen, "pBtnReturn")->iconSize(), QSize(7, 13));
        QCOMPARE(w<QPushButton*>(screen, "pBtnPhoneLogin")->iconSize(), QSize(10, 14));
        auto* group = screen->findChild<QButtonGroup*>("btnGroupType");
        QVERIFY(group);
        // The group ids are the edition numbers used throughout: open("2") preselects the radio
        // button with id 2, and LOGININFO/TYPE stores the same number. Renumbering the buttons
        // would make saved sign-ins match the wrong edition.
        QCOMPARE(group->id(w<QRadioButton*>(screen, "rdoBtnEnterprise")), 1);
        QCOMPARE(group->id(w<QRadioButton*>(screen, "rdoBtnRegulatory")), 2);
        QCOMPARE(group->id(w<QRadioButton*>(screen, "rdoBtnFinancial")), 3);
        auto* links = w<QLabel*>(screen, "lblRight");
        // The markup is compared literally, including the blanks around the equals sign, so
        // reformatting the label's HTML breaks this check even if the links still work.
        QVERIFY(links->text().contains("href = 'SoftwareLicense'>《软件许可及服务协议》</a>"));
        QVERIFY(links->text().contains("href = 'PrivacyPolicy'>《隐私政策》</a>"));
        delete screen;
    }

    // The fields are filled only when the stored edition equals the opened one and the password
    // was to be remembered. With edition "1" and stored type 2, the enterprise button is checked
    // but all three fields stay empty and the remember box is off.
    void prefillByEdition_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<bool>("remembered");
        QTest::addColumn<QString>("checkedRadio");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("rememberBox");
        QTest::newRow("same edition, remembered") << "2" << 2 << true << "rdoBtnRegulatory" << true << true;
        QTest::newRow("other edition") << "1" << 2 << true << "rdoBtnEnterprise" << false << false;
        QTest::newRow("same edition, not remembered")
            << "2" << 2 << false << "rdoBtnRegulatory" << false << false;
        QTest::newRow("nothing stored") << "1" << 0 << false << "rdoBtnEnterprise" << false << false;
        QTest::newRow("financial edition kept here") << "3" << 3 << true << "rdoBtnFinancial" << true << true;
    }

    void prefillByEdition()
    {
        QFETCH(QString, edition);
        QFETCH(int, storedType);
        QFETCH(bool, remembered);
        QFETCH(QString, checkedRadio);
        QFETCH(bool, filled);
        QFETCH(bool, rememberBox);
        // A storedType of 0 means that no User.dat is written at all, which covers a first start.
        if (storedType)
            rememberAccount(storedType, remembered, QString());

        QPointer<AccountLogin> screen = open(edition);
        auto* radio = w<QRadioButton*>(screen, checkedRadio.toLatin1().constData());
        QVERIFY(radio->isChecked());
        // The focus starts on the chosen edition, not on the first empty field.
        QCOMPARE(screen->focusWidget(), static_cast<QWidget*>(radio));
        QCOMPARE(w<QLineEdit*>(screen, "lEditCompanyCode")->text(), filled ? QString("600001") : QString());
        QCOMPARE(w<QLineEdit*>(screen, "lEditAccount")->text(), filled ? QString("zhangsan") : QString());
        QCOMPARE(w<QLineEdit*>(screen, "lEditPassword")->text(), filled ? QString("s3cret!") : QString());
        QCOMPARE(w<QCheckBox*>(screen, "chkBoxRemberPwd")->isChecked(), rememberBox);
        // The saved record has an empty AUTOLOGIN here, so the box stays off even where the
        // password is filled in, and no automatic sign-in disturbs the checks.
        QVERIFY(!w<QCheckBox*>(screen, "chkBoxAutoLogin")->isChecked());
        // The button follows the fields: prefilled ones enable it without any typing, empty ones
        // leave it disabled.
        QCOMPARE(w<QPushButton*>(screen, "pBtnAccountLogin")->isEnabled(), filled);
        // Preselecting the financial edition must not switch to the phone screen.
        QTest::qWait(0);
        QVERIFY(screen);
        QVERIFY(!visibleTopLevel<PhoneLogin>());
        delete screen;
    }

    // Automatic sign-in needs a stored password, so ticking it also ticks the remember box, and
    // unticking the remember box clears both. Unticking automatic sign-in alone leaves the
    // password remembered.
    void checkBoxCoupling()
    {
        QPointer<AccountLogin> screen = open("1");
        auto* autoBox = w<QCheckBox*>(screen, "chkBoxAutoLogin");
        auto* remember = w<QCheckBox*>(screen, "chkBoxRemberPwd");
        autoBox->click();
        QVERIFY(autoBox->isChecked());
        QVERIFY(remember->isChecked());
        autoBox->click();
        QVERIFY(!autoBox->isChecked());
        QVERIFY(remember->isChecked());
        // Both boxes are on again after this click, so the next one can show that dropping the
        // password takes automatic sign-in with it.
        autoBox->click();
        remember->click();
        QVERIFY(!remember->isChecked());
        QVERIFY(!autoBox->isChecked());
        delete screen;
    }

    void confirmButtonRule_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all") << "600001"
                             << "zhangsan"
                             << "pw" << true;
        QTest::newRow("no password") << "600001"
                                     << "zhangsan"
                                     << "" << false;
        QTest::newRow("no account") << "600001"
                                    << ""
                                    << "pw" << false;
        QTest::newRow("no company") << ""
                                    << "zhangsan"
                                    << "pw" << false;
        // A single blank counts as input, so the rule asks for non-empty fields and does not trim
        // them.
        QTest::newRow("blanks count") << " "
                                      << " "
                                      << " " << true;
    }

    void confirmButtonRule()
    {
        QFETCH(QString, company);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QPointer<AccountLogin> screen = open("1");
        // All fields are filled first so that the row's values really change something. Setting an
        // empty text on an empty field emits no change signal, and the button's initial state
        // would then pass for the rule under test.
        fillAccountForm(screen, "x", "x", "x");
        fillAccountForm(screen, company, account, password);
        QCOMPARE(w<QPushButton*>(screen, "pBtnAccountLogin")->isEnabled(), enabled);
        delete screen;
    }

    void regulatorPlaceholder()
    {
        QPointer<AccountLogin> screen = open("1");
        w<QRadioButton*>(screen, "rdoBtnRegulatory")->click();
        QCOMPARE(w<QLineEdit*>(screen, "lEditCompanyCode")->placeholderText(),
                 QString("请输入部署的证监局代码"));
        // Switching back matters as much as switching over: the placeholder has to follow the
        // choice each time, not just change once.
        w<QRadioButton*>(screen, "rdoBtnEnterprise")->click();
        QCOMPARE(w<QLineEdit*>(screen, "lEditCompanyCode")->placeholderText(), QString("请输入公司代码"));
        delete screen;
    }

    // The first three rows answer with an ipoFlag that does not fit the chosen edition: "2"
    // belongs to a regulator, "0" to a listed company and "8" to the financial edition. In the
    // remaining rows the check itself fails, so their ipoFlag is empty and is not sent.
    void companyCheckRouting_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("ipoFlag");
        QTest::addColumn<int>("failure"); // 0 answer ipoFlag, 1 refusal, 2 HTTP 500, 3 not JSON
        QTest::addColumn<QString>("toast");
        QTest::newRow("regulator code, enterprise chosen")
            << "rdoBtnEnterprise"
            << "2" << 0 << "该公司代码为证监局代码，请选择监管版登录";
        QTest::newRow("listed code, regulator chosen")
            << "rdoBtnRegulatory"
            << "0" << 0 << "该公司代码为上市公司，请选择企业版登录";
        QTest::newRow("financial code, enterprise chosen")
            << "rdoBtnEnterprise"
            << "8" << 0 << "该公司代码为金融版代码，请选择金融版登录";
        QTest::newRow("refused") << "rdoBtnEnterprise"
                                 << "" << 1 << "公司代码不存在";
        QTest::newRow("server error") << "rdoBtnEnterprise"
                                      << "" << 2 << "服务器暂时无法处理请求，请稍后重试";
        // A maintenance page gives the check nothing to say: its time-out ends the wait.
        QTest::newRow("maintenance page") << "rdoBtnEnterprise"
                                          << "" << 3 << "请求超时";
    }

    void companyCheckRouting()
    {
        QFETCH(QString, radio);
        QFETCH(QString, ipoFlag);
        QFETCH(int, failure);
        QFETCH(QString, toast);
        if (failure == 0)
            routeCompanyCheck(server, ipoFlag);
        else if (failure == 1)
            server.setRoute("POST", kCheckPath, ScriptedResponse::failure("404", "公司代码不存在"));
        else if (failure == 2)
            server.setRoute("POST", kCheckPath, ScriptedResponse::html(500));
        else
            server.setRoute("POST", kCheckPath, ScriptedResponse::html(200, "<html>系统维护中</html>"));
        // The sign-in is routed although no row should reach it. If the screen went on after a
        // failed check, the request would be answered and recorded, and the check on kLoginPath
        // below would catch it.
        routeSignIn(server);

        QPointer<AccountLogin> screen = open("1");
        if (failure == 3) {
            auto* check = screen->findChild<LoginComVerifyHttp*>();
            QVERIFY(check);
            // The shorter interval is set before the click that starts the request. It has to run
            // out within the default five seconds QTRY_COMPARE waits for the toast.
            check->setTimeoutInterval(300);
        }
        w<QRadioButton*>(screen, radio.toLatin1().constData())->click();
        fillAccountForm(screen, "600001", "zhangsan", "pw");
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        // Checked straight after the click, before the event loop can deliver an answer, so the
        // overlay must start within the click handler itself.
        QVERIFY(screen->busyOverlay()->isSpinning());
        QCOMPARE(screen->busyOverlay()->tips(), QString("公司代码校验..."));
        QTRY_COMPARE(toastTexts(screen), QStringList{toast});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(screen->isEnabled());
        // Another edition named: its choice is to be corrected; otherwise the company code.
        QCOMPARE(screen->focusWidget(),
                 failure == 0 ? static_cast<QWidget*>(w<QRadioButton*>(screen, radio.toLatin1().constData()))
                              : w<QLineEdit*>(screen, "lEditCompanyCode"));
        QCOMPARE(requestsTo(server, kCheckPath).first().formValue("companyCode"), QString("600001"));
        QVERIFY(requestsTo(server, kLoginPath).isEmpty());
        // An account that did not pass the check must leave nothing in User.dat, not even the
        // company code.
        QVERIFY(userDatKeys().isEmpty());
        delete screen;
    }

    void signInRefused()
    {
        // "0" fits the enterprise edition, so the company check passes and the refusal comes from
        // the sign-in request alone.
        routeCompanyCheck(server, "0");
        server.setRoute("POST", kLoginPath, ScriptedResponse::failure("401", "用户名或密码错误"));
        QPointer<AccountLogin> screen = open("1");
        fillAccountForm(screen, "600001", "zhangsan", "wrong");
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        QTRY_COMPARE(toastTexts(screen), QStringList{"用户名或密码错误"});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        auto* password = w<QLineEdit*>(screen, "lEditPassword");
        QCOMPARE(password->text(), QString("wrong"));
        // Back where the mistake is, ready to be typed over.
        QCOMPARE(screen->focusWidget(), password);
        // With the whole text selected, the next key typed replaces the wrong password.
        QCOMPARE(password->selectedText(), QString("wrong"));
        // The chain has to stop at the refusal: a token request here would mean the screen carried
        // on without a signed-in user.
        QVERIFY(requestsTo(server, kTokenPath).isEmpty());
        delete screen;
    }

    // The whole road: check, sign-in, token, SDK, home; User.dat keeps only the protected
    // password.
    void signInStoresSignInData()
    {
        // "7" is accepted with the regulatory edition opened below, whereas "0" with that edition
        // is turned away in companyCheckRouting().
        routeAllSuccess(server, "7");
        QPointer<AccountLogin> screen = open("2");
        fillAccountForm(screen, "600001", "zhangsan", "s3cret!");
        // This one click also ticks the remember box, as checkBoxCoupling() shows, which is why
        // REMERBERPASS is expected to be "True" further down.
        w<QCheckBox*>(screen, "chkBoxAutoLogin")->click();
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();

        // The home screen is awaited first because it comes at the end of the chain; by then the
        // requests read below have all been recorded.
        QTRY_COMPARE(homeOpenCount(), 1);
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(lastHomePosition(), QPoint(120, 80));
        QVERIFY(baseValues->isLogin);

        // value(0) yields an empty request when none was recorded, so a missing request shows up
        // as a failed comparison and not as an out-of-range access.
        const RecordedRequest login = requestsTo(server, kLoginPath).value(0);
        QCOMPARE(login.formValue("type"), QString("2"));
        QCOMPARE(login.formValue("userName"), QString("zhangsan"));
        QCOMPARE(login.formValue("password"), QString("s3cret!"));
        // loginType carries the chosen edition: "2" here, and "3" in financialSwitchesScreens().
        QCOMPARE(login.formValue("loginType"), QString("2"));
        const RecordedRequest token = requestsTo(server, kTokenPath).value(0);
        // The tenant and the telephone number come from userResult(), so these checks show that
        // the sign-in answer is carried over into the token request. The country code is not part
        // of that answer.
        QCOMPARE(token.queryValue("tenant_info"), QString("tenant-1"));
        QCOMPARE(token.jsonBody().value("telephone").toString(), QString("13800000001"));
        QCOMPARE(token.jsonBody().value("mobileCountryCode").toString(), QString("+86"));

        QCOMPARE(userDat("LOGININFO/AUTOLOGIN").toString(), QString("1"));
        QCOMPARE(userDat("LOGININFO/REMERBERPASS").toString(), QString("True"));
        QCOMPARE(userDat("LOGININFO/TYPE").toInt(), 2);
        QCOMPARE(userDat("LOGININFO/COMPANYCODE").toString(), QString("600001"));
        QCOMPARE(userDat("LOGININFO/USERNAME").toString(), QString("zhangsan"));
        const QString stored = userDat("LOGININFO/PASSWORD").toString();
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains("s3cret"));
        // The stored form must decode to the exact password, since a later start signs in with it.
        QCOMPARE(decodeSavedPassword(stored), QString("s3cret!"));
        QFile file(userDataFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw bytes are searched as well as the one value, so a plain copy of the password
        // under some other key would also be found.
        QVERIFY(!file.readAll().contains("s3cret"));
    }

    void automaticSignInAfterShow()
    {
        rememberAccount(1, true, "1");
        routeAllSuccess(server);
        // Created directly and not through open(), which would show the screen at once and leave
        // no moment to check that construction alone sends nothing.
        QPointer<AccountLogin> screen = new AccountLogin("1", nullptr);
        // Nothing before the screen is up and the event loop has run.
        QVERIFY(server.requests().isEmpty());
        screen->show();
        QTRY_COMPARE(homeOpenCount(), 1);
        // Exactly one check request shows that the automatic sign-in starts only once for a shown
        // screen.
        QCOMPARE(requestsTo(server, kCheckPath).size(), 1);
        // Nobody typed this password: it was decoded from User.dat, so the request proves that the
        // saved form can be used again.
        QCOMPARE(requestsTo(server, kLoginPath).value(0).formValue("password"), QString("s3cret!"));
    }

    // Two sign-ins compete here: the remembered zhangsan with automatic sign-in, and lisi from the
    // link. The link has to win, and the automatic one must not run beside it.
    void linkSingleSignOnFirst()
    {
        rememberAccount(1, true, "1");
        routeAllSuccess(server);
        // The link data is in place before the screen opens, because the screen is expected to act
        // on it by itself, without a call from the test.
        baseValues->linkCompanyCode = "600002";
        baseValues->linkUserName = "lisi";
        baseValues->linkTicket = "ticket-1";
        QPointer<AccountLogin> screen = open("1");
        QTRY_COMPARE(homeOpenCount(), 1);
        // With a ticket there is neither a company check nor a password sign-in; either request
        // would mean that zhangsan's automatic sign-in had run after all.
        QVERIFY(requestsTo(server, kCheckPath).isEmpty());
        QVERIFY(requestsTo(server, kLoginPath).isEmpty());
        const RecordedRequest sso = requestsTo(server, kSsoPath).value(0);
        QCOMPARE(sso.formValue("companyCode"), QString("600002"));
        QCOMPARE(sso.formValue("userId"), QString("lisi"));
        QCOMPARE(sso.formValue("ticket"), QString("ticket-1"));
        // A shared computer: lisi signed in, so zhangsan's automatic sign-in is off and
        // the next start does not bring zhangsan back.
        QCOMPARE(userDat("LOGININFO/AUTOLOGIN").toString(), QString());
        QCOMPARE(userDat("LOGININFO/USERNAME").toString(), QString("lisi"));

        // The link asked for one sign-on, not for one per sign-in screen.
        server.clearRequests();
        // With the recorded requests cleared, anything the server sees now comes from this second
        // screen. Both a repeated link sign-on and a revived automatic sign-in would show up here.
        QPointer<AccountLogin> again = open("1");
        QCoreApplication::processEvents();
        QVERIFY(!again->busyOverlay()->isSpinning());
        QVERIFY(server.requests().isEmpty());
        QCOMPARE(homeOpenCount(), 1);
    }

    // The same account by link keeps its automatic sign-in.
    void linkSingleSignOnSameAccountKeepsAutoSignIn()
    {
        rememberAccount(1, true, "1");
        routeAllSuccess(server);
        // Company and user equal the remembered ones, so AUTOLOGIN stays "1", while
        // linkSingleSignOnFirst() expects it to be emptied for a different user.
        baseValues->linkCompanyCode = "600001";
        baseValues->linkUserName = "zhangsan";
        baseValues->linkTicket = "ticket-2";
        QPointer<AccountLogin> screen = open("1");
        QTRY_COMPARE(homeOpenCount(), 1);
        QCOMPARE(requestsTo(server, kSsoPath).size(), 1);
        QCOMPARE(userDat("LOGININFO/AUTOLOGIN").toString(), QString("1"));
    }

    // Any web page can hand the client a link: without the credential the platform issued
    // for it, a link only fills in the account.
    void linkWithoutCredentialSignsNobodyIn_data()
    {
        // A link reaches the screen in two ways: through baseValues before the screen opens, or by
        // a call to ssoLogin() on an open screen. Both have to refuse a link that has no ticket.
        QTest::addColumn<bool>("byFile");
        QTest::newRow("link-info file") << true;
        QTest::newRow("meeting link") << false;
    }

    void linkWithoutCredentialSignsNobodyIn()
    {
        QFETCH(bool, byFile);
        // Automatic sign-in is remembered on purpose: the link must not set it off for zhangsan
        // either.
        rememberAccount(1, true, "1");
        routeAllSuccess(server);
        QPointer<AccountLogin> screen;
        if (byFile) {
            baseValues->linkCompanyCode = "600002";
            baseValues->linkUserName = "lisi";
            screen = open("1");
            QCoreApplication::processEvents();
        } else {
            screen = open("1");
            // The ticket argument is left out, which stands for a link that carries none.
            screen->ssoLogin("600002", "lisi");
        }
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(requestsTo(server, kSsoPath).isEmpty());
        QCOMPARE(w<QLineEdit*>(screen, "lEditCompanyCode")->text(), QString("600002"));
        QCOMPARE(w<QLineEdit*>(screen, "lEditAccount")->text(), QString("lisi"));
        // The saved password belongs to zhangsan, so it must not stay in the form next to lisi's
        // name. The automatic sign-in box is cleared for the same reason.
        QVERIFY(w<QLineEdit*>(screen, "lEditPassword")->text().isEmpty());
        QVERIFY(!w<QCheckBox*>(screen, "chkBoxAutoLogin")->isChecked());
        QCOMPARE(homeOpenCount(), 0);
    }

    void ssoByStartScreen()
    {
        routeAllSuccess(server);
        QPointer<AccountLogin> screen = open("1");
        // Passes the ticket as an argument and leaves baseValues alone, so this covers the direct
        // call, while linkSingleSignOnFirst() covers the stored link.
        screen->ssoLogin("600003", "wangwu", "ticket-3");
        QVERIFY(screen->busyOverlay()->isSpinning());
        // The text differs from the one shown during a company check, which confirms that the
        // ticket sign-in goes straight to signing in.
        QCOMPARE(screen->busyOverlay()->tips(), QString("正在登录帐号..."));
        QTRY_COMPARE(homeOpenCount(), 1);
        QCOMPARE(requestsTo(server, kSsoPath).value(0).formValue("userId"), QString("wangwu"));
    }

    // Financial signs in by phone; coming back keeps financial and signs in with type 3.
    void financialSwitchesScreens()
    {
        routeAllSuccess(server, "8");
        QPointer<AccountLogin> screen = open("1");
        // A click by the user leaves the account screen, whereas merely opening it with the
        // financial edition preselected does not, as prefillByEdition() checks.
        w<QRadioButton*>(screen, "rdoBtnFinancial")->click();
        QTRY_VERIFY(screen.isNull());
        QPointer<PhoneLogin> phone = visibleTopLevel<PhoneLogin>();
        QVERIFY(phone);
        QCOMPARE(phone->pos(), QPoint(120, 80));
        QVERIFY(w<QRadioButton*>(phone, "rdoBtnFinancial")->isChecked());

        // On the phone screen the same form name belongs to the button that leads back to the
        // account screen, not to one that signs in.
        w<QPushButton*>(phone, "pBtnAccountLogin")->click();
        QTRY_VERIFY(phone.isNull());
        QPointer<AccountLogin> back = visibleTopLevel<AccountLogin>();
        QVERIFY(back);
        // The edition has to survive the way back without sending the user to the phone screen
        // again; otherwise financial accounts could not use a password.
        QVERIFY(w<QRadioButton*>(back, "rdoBtnFinancial")->isChecked());
        fillAccountForm(back, "800001", "zhaoliu", "pw");
        w<QPushButton*>(back, "pBtnAccountLogin")->click();
        QTRY_COMPARE(homeOpenCount(), 1);
        QCOMPARE(requestsTo(server, kLoginPath).value(0).formValue("loginType"), QString("3"));
    }

    void phoneButtonPassesEdition()
    {
        QPointer<AccountLogin> screen = open("2");
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_VERIFY(screen.isNull());
        QPointer<PhoneLogin> phone = visibleTopLevel<PhoneLogin>();
        QVERIFY(phone);
        // The phone screen was opened by a button and not by an edition change, so the edition
        // must be handed over explicitly.
        QVERIFY(w<QRadioButton*>(phone, "rdoBtnRegulatory")->isChecked());
        delete phone;
    }

    void returnOpensStartScreen_data()
    {
        QTest::addColumn<bool>("phoneScreen");
        QTest::addColumn<QString>("autoLogin");
        QTest::newRow("account") << false << "";
        QTest::newRow("phone") << true << "";
        // With automatic sign-in remembered, a start screen that acted on it would send the user
        // straight back to the screen just left.
        QTest::newRow("account, automatic sign-in remembered") << false << "1";
        QTest::newRow("phone, automatic sign-in remembered") << true << "1";
    }

    void returnOpensStartScreen()
    {
        QFETCH(bool, phoneScreen);
        QFETCH(QString, autoLogin);
        // The SDK id and token are set up front because the case ends by waiting for the start
        // screen to call Initialize.
        baseValues->sdkId = QStringLiteral("sdk-id");
        baseValues->sdkToken = QStringLiteral("sdk-token");
        QPointer<QWidget> screen;
        if (phoneScreen)
            screen = new PhoneLogin("1", nullptr);
        else
            screen = new AccountLogin("1", nullptr);
        screen->move(120, 80);
        screen->show();
        // Set once the sign-in screen is up and before the click, so that the start screen opens
        // with this value in place.
        baseValues->autoLogin = autoLogin;
        w<QPushButton*>(screen, "pBtnReturn")->click();
        QTRY_VERIFY(screen.isNull());
        QPointer<SplashSelect> start = visibleTopLevel<SplashSelect>();
        QVERIFY(start);
        QCOMPARE(start->pos(), QPoint(120, 80));
        // Going back closes the sign-in screen before the SDK has started, just as the close
        // button would, yet it must not count as ending the program.
        QCOMPARE(programEndCount(), 0);
        // The start screen the user went back to stays, whatever sign-in is remembered: it
        // goes on to start the SDK instead of opening the account sign-in again.
        QTRY_COMPARE(MeetingEngineControl::callCount(QStringLiteral("Initialize")), 1);
        // Checked only after the Initialize call was seen: by then the start screen has made its
        // choice, so a wrongly opened account screen would be visible.
        QVERIFY(start->isVisible());
        QVERIFY(!visibleTopLevel<AccountLogin>());
        delete start;
    }

    // The close button depends on the SDK state. With status 0 closing the screen also asks to end
    // the program; once the SDK is initialized it only closes the screen, so the count stays at 1.
    void closeEndsProgramOnlyBeforeSdk()
    {
        QPointer<AccountLogin> screen = open("1");
        QCOMPARE(WeMeetManager::instance()->status(), 0);
        w<QPushButton*>(screen, "pBtnClose")->click();
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(programEndCount(), 1);

        WeMeetManager::instance()->setStatus(WeMeetInitialized);
        QPointer<AccountLogin> second = open("1");
        w<QPushButton*>(second, "pBtnClose")->click();
        QTRY_VERIFY(second.isNull());
        QCOMPARE(programEndCount(), 1);
        // The manager is a shared instance, so the status is put back for the cases that follow.
        WeMeetManager::instance()->setStatus(WeMeetUninitialized);
    }

    // Every control the mouse can reach, Tab reaches too, row by row as the screen reads;
    // both in the order the form lists them and after the reading-order pass the running
    // program makes over every window it shows.
    void tabReachesEveryControlInReadingOrder_data() { addTabOrderRows(); }
    void tabReachesEveryControlInReadingOrder()
    {
        QFETCH(bool, readingOrderPass);
        QPointer<AccountLogin> screen = open("1");
        // Filled in, so that the sign-in button is enabled and on the way too.
        fillAccountForm(screen, "600001", "zhangsan", "s3cret!");
        if (readingOrderPass)
            AccessibleNames::orderTabs(screen);
        // Only the checked edition button is listed, because Tab stops once in an exclusive group
        // and the arrow keys move within it. The label lblRight gives two stops, one for each
        // link, named by the link's text.
        const QStringList forward{"pBtnReturn",
                                  "pBtnMin",
                                  "pBtnClose",
                                  "pBtnQRCode",
                                  "rdoBtnEnterprise",
                                  "lEditCompanyCode",
                                  "lEditAccount",
                                  "lEditPassword",
                                  "chkBoxAutoLogin",
                                  "chkBoxRemberPwd",
                                  "pBtnAccountLogin",
                                  "pBtnPhoneLogin",
                                  "lblRight:《软件许可及服务协议》",
                                  "lblRight:《隐私政策》"};
        QVERIFY(sameStops(tabRound(screen, "pBtnReturn"), forward));
        // Going backward has to pass the same stops in reverse, which would reveal a control that
        // can be entered in one direction only.
        QVERIFY(sameStops(tabRound(screen, "pBtnReturn", true), reversedRound(forward)));
        delete screen;
    }

    // What a click does, the key does on the control Tab brought the focus to; Enter on a
    // link opens that document and does not press the screen's default sign-in button.
    void keysDoWhatClicksDo_data()
    {
        // "screen <class>": the screen is replaced by that one; "signs in": the company check
        // goes out; "opens <file>": the desktop is asked to open that document.
        addKeyColumns();
        QTest::newRow("返回, Space") << "pBtnReturn" << int(Qt::Key_Space) << "screen SplashSelect";
        QTest::newRow("返回, Enter") << "pBtnReturn" << int(Qt::Key_Return) << "screen SplashSelect";
        QTest::newRow("QR sign-in, Space") << "pBtnQRCode" << int(Qt::Key_Space) << "screen QRCodeLogin";
        QTest::newRow("phone sign-in, Enter")
            << "pBtnPhoneLogin" << int(Qt::Key_Return) << "screen PhoneLogin";
        QTest::newRow("sign in, Space") << "pBtnAccountLogin" << int(Qt::Key_Space) << "signs in";
        // Qt::Key_Enter is the key on the numeric keypad and Qt::Key_Return the main one; between
        // them the rows cover both.
        QTest::newRow("sign in, Enter") << "pBtnAccountLogin" << int(Qt::Key_Enter) << "signs in";
        QTest::newRow("licence link, Enter")
            << "lblRight:《软件许可及服务协议》" << int(Qt::Key_Return) << "opens 软件许可及服务协议.pdf";
        QTest::newRow("privacy link, Enter")
            << "lblRight:《隐私政策》" << int(Qt::Key_Return) << "opens 隐私政策.pdf";
    }
    void keysDoWhatClicksDo()
    {
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        routeAllSuccess(server);
        // Has to exist before the key is pressed, since the link rows compare the documents
        // recorded in its names list.
        OpenedDocuments opened;
        QPointer<AccountLogin> screen = open("1");
        fillAccountForm(screen, "600001", "zhangsan", "s3cret!");
        QVERIFY(pressAt(screen, "pBtnReturn", stop, Qt::Key(key)));

        if (outcome.startsWith("screen ")) {
            // mid(7) drops the prefix "screen ", so "screen PhoneLogin" gives the class name
            // PhoneLogin. For the link rows, mid(6) drops "opens " in the same way.
            QVERIFY(replacedBy(screen, outcome.mid(7)));
        } else if (outcome == "signs in") {
            QTRY_COMPARE(requestsTo(server, kCheckPath).size(), 1);
        } else {
            QTRY_COMPARE(opened.names, QStringList{outcome.mid(6)});
            // Opening a document must leave the sign-in screen where it is.
            QVERIFY(screen);
        }
        // The form is filled in and the default button enabled, so an Enter that slipped through
        // from a link would send the company check and be noticed here.
        if (outcome != "signs in")
            QVERIFY(requestsTo(server, kCheckPath).isEmpty());
        // Where the screen was replaced, the QPointer is already null and this does nothing.
        delete screen;
    }

    // With the program's style sheet, a button Tab has reached looks different from the same
    // button without the focus: at least a ring of pixels around it changes. The sign-in
    // button keeps its blue fill inside the ring.
    void focusedButtonsShowAMark_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("登录") << "pBtnAccountLogin";
        QTest::newRow("手机登录") << "pBtnPhoneLogin";
        QTest::newRow("QR corner") << "pBtnQRCode";
        QTest::newRow("返回") << "pBtnReturn";
    }
    void focusedButtonsShowAMark()
    {
        QFETCH(QString, button);
        loadStyleSheet(QStringLiteral(":/qss/style/style.qss"));
        // The other cases here see the screens without it, as they were written for.
        struct StyleSheetOff {
            // The style sheet applies to the whole application. A destructor takes it off even
            // when a failing check returns early.
            ~StyleSheetOff() { qApp->setStyleSheet(QString()); }
        } styleSheetOff;
        QPointer<AccountLogin> screen = open("1");
        fillAccountForm(screen, "600001", "zhangsan", "s3cret!");
        auto* target = w<QPushButton*>(screen, qPrintable(button));
        // The pointer must not hover it in one picture and not in the other.
        QCursor::setPos(screen->mapToGlobal(QPoint(-50, -50)));
        // The first picture is taken with the focus on another field of the same window, so the
        // two pictures differ by the button's focus and not by whether the window is active.
        // pressAt() has to press some key, and Shift alone changes nothing.
        QVERIFY(pressAt(screen, "pBtnReturn", "lEditAccount", Qt::Key_Shift));
        const QImage plain = target->grab().toImage();
        QVERIFY(pressAt(screen, "pBtnReturn", button, Qt::Key_Shift));
        // Makes sure that Tab ended on the button itself; otherwise two equal pictures would be
        // blamed on the style.
        QVERIFY(target->hasFocus());
        const QImage focused = target->grab().toImage();
        // The last argument is true only for the sign-in button, the one that has to keep its fill
        // inside the ring. An empty result means that no fault was found.
        const QString fault = focusMarkFault(plain, focused, button == "pBtnAccountLogin");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        delete screen;
    }

    void escapeNeitherClosesNorEnds()
    {
        // Escape used to close the dialog by itself, and then to end the program silently
        // like the close button does before the SDK has started.
        QPointer<AccountLogin> screen = open("1");
        // In this state the close button would end the program, so the zero count below says
        // something about Escape.
        QCOMPARE(WeMeetManager::instance()->status(), 0);
        QWidget* focused = QApplication::focusWidget();
        // The key goes to the focused widget when that lies inside the screen, as a real key press
        // would, and otherwise to the screen itself.
        QTest::keyClick(focused && screen->isAncestorOf(focused) ? focused : screen.data(), Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(screen);
        QVERIFY(screen->isVisible());
        QCOMPARE(programEndCount(), 0);
        delete screen;
    }
};

int main(int argc, char** argv)
{
    // runTest() replaces QTEST_MAIN here so that the application has the program's identity and an
    // empty record before the first case runs.
    return runTest<TestAccountLogin>(argc, argv);
}

#include "tst_accountlogin.moc"
