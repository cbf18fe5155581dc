// Signing in with the simulator's demo accounts, by account and by phone with the SMS code
// the simulator "sent", through the real screens, the request classes and the headless
// meeting engine, up to the screen that follows a completed sign-in.

#include "accountlogin.h"
#include "basefunctions.h"
#include "phonelogin.h"
#include "servicetokenhttp.h"
#include "signinform.h"
#include "signinplatform.h"
#include "snackbar.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using SignInForm::findFormWidget;

namespace {

template <typename T>
T w(const QWidget* screen, const char* name)
{
    T widget = findFormWidget<T>(screen, name);
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// The home screen, which a completed sign-in opens on its own.
QWidget* signedInScreen()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (!widget->isVisible())
            continue;
        if (QByteArray(widget->metaObject()->className()) == "HomeScreen")
            return widget;
    }
    return nullptr;
}

QStringList toasts(const QWidget* screen)
{
    QStringList out;
    if (screen) {
        for (const Snackbar* t : screen->findChildren<Snackbar*>())
            out << t->text();
    }
    return out;
}

} // namespace

class TestE2eSignIn : public QObject {
    Q_OBJECT

    SignInPlatform platform;

    void closeSignedInScreens()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->isVisible())
                widget->close();
        }
        QTest::qWait(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        initBaseValues();
        baseValues->serviceUrl = platform.baseUrl();
        baseValues->cloudUrl = platform.baseUrl() + QStringLiteral("capital-cloud-api/");
        baseValues->idmUrl = platform.baseUrl() + QStringLiteral("capital-idm/");
        ServiceTokenHttp token;
        QSignalSpy done(&token, &ServiceTokenHttp::sendServiceTokenResultSignal);
        token.sendServiceToken();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toString(), QString());
        QVERIFY(!baseValues->serviceAccessToken.isEmpty());
    }

    void cleanup()
    {
        closeSignedInScreens();
    }

    void accountSignIn()
    {
        QPointer<AccountLogin> screen = new AccountLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("zhangwei"));
        w<QLineEdit*>(screen, "lEditPassword")->setText(QStringLiteral("Demo@1234"));
        w<QCheckBox*>(screen, "chkBoxRemberPwd")->click();
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();

        QTRY_VERIFY_WITH_TIMEOUT(signedInScreen() != nullptr, 20000);
        QTRY_VERIFY(screen.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
        QCOMPARE(baseValues->personName, QStringLiteral("张伟"));

        QSettings userDat(userDataFilePath(), QSettings::IniFormat);
        QCOMPARE(userDat.value("LOGININFO/USERNAME").toString(), QStringLiteral("zhangwei"));
        const QString stored = userDat.value("LOGININFO/PASSWORD").toString();
        QVERIFY(!stored.isEmpty());
        QCOMPARE(decodeSavedPassword(stored), QStringLiteral("Demo@1234"));
        QFile file(userDataFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Demo@1234"));
    }

    void phoneSignInWithSmsCode()
    {
        QPointer<PhoneLogin> screen = new PhoneLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("13800000002"));
        w<QPushButton*>(screen, "pBtnVerifyCode")->click();
        QTRY_VERIFY_WITH_TIMEOUT(toasts(screen).contains(QStringLiteral("手机验证码已发送")), 10000);

        const QJsonObject sms = platform.control(QStringLiteral("_control/sms?phone=13800000002&mobileCountryCode=%2B86"));
        const QString code = sms.value(QStringLiteral("code")).toString();
        QVERIFY2(!code.isEmpty(), "the simulator has no code for the phone");
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText(code);
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();

        QTRY_VERIFY_WITH_TIMEOUT(signedInScreen() != nullptr, 20000);
        QTRY_VERIFY(screen.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(baseValues->personName, QStringLiteral("李娜"));
    }

    void wrongSmsCodeIsRefused()
    {
        QPointer<PhoneLogin> screen = new PhoneLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("13800000001"));
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText(QStringLiteral("000000"));
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!toasts(screen).isEmpty(), 10000);
        QVERIFY(screen->isEnabled());
        QVERIFY(!signedInScreen());
        delete screen;
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    baseValues = new BaseValues;
    TestE2eSignIn test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_signin.moc"
