// Signing in with the simulator's demo accounts, by account and by phone with the SMS code
// the simulator "sent", through the real screens, the request classes and the headless
// meeting engine, up to the screen that follows a completed sign-in.

#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "e2ekit.h"
#include "homescreen.h"
#include "phonelogin.h"
#include "screenprobe.h"
#include "toplevelwidgets.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The cases share one simulator and one client record, and each opens its own login screen.
class TestE2eSignIn : public QObject {
    Q_OBJECT

    PlatformProcess platform;

    // The home screen, which a completed sign-in opens on its own.
    static HomeScreen* signedInScreen() { return visibleTopLevel<HomeScreen>(); }

private slots:
    void initTestCase()
    {
        // The simulator must be running before the client is connected to it. An empty string from
        // connectClient() means success; otherwise its text shows up in the failure.
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        QCOMPARE(E2eKit::connectClient(platform), QString());
        QVERIFY(!baseValues->serviceAccessToken.isEmpty());
    }

    // Runs after every case, failed ones included. Without it, a home screen left by one sign-in
    // would satisfy signedInScreen() in the next, and the refusal test would fail.
    void cleanup() { closeVisibleTopLevelWidgets(); }

    void accountSignIn()
    {
        QPointer<AccountLogin> screen =
            E2eKit::sendAccountSignIn(QStringLiteral("zhangwei"), QStringLiteral("Demo@1234"), true);

        QTRY_VERIFY_WITH_TIMEOUT(signedInScreen() != nullptr, 20000);
        // The login screen must also destroy itself, not just hide behind the home screen.
        QTRY_VERIFY(screen.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
        QCOMPARE(baseValues->personName, QStringLiteral("张伟"));

        // The saved password must decode to the original, while the file itself must not contain
        // it in plain text.
        QSettings userDat(userDataFilePath(), QSettings::IniFormat);
        QCOMPARE(userDat.value("LOGININFO/USERNAME").toString(), QStringLiteral("zhangwei"));
        const QString stored = userDat.value("LOGININFO/PASSWORD").toString();
        QVERIFY(!stored.isEmpty());
        QCOMPARE(decodeSavedPassword(stored), QStringLiteral("Demo@1234"));
        // Searches the raw bytes, so a plain copy under any other key would be caught too.
        QFile file(userDataFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Demo@1234"));
    }

    void phoneSignInWithSmsCode()
    {
        QPointer<PhoneLogin> screen = new PhoneLogin(QStringLiteral("1"), nullptr);
        screen->show();
        formWidget<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        formWidget<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("13800000002"));
        formWidget<QPushButton*>(screen, "pBtnVerifyCode")->click();
        // The toast is awaited first, because the simulator has a code to give only after the
        // request has been handled.
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(screen).contains(QStringLiteral("手机验证码已发送")), 10000);

        // Fetched from the simulator, which stands where the user's phone would be.
        const QString code = platform.lastSmsCode(QStringLiteral("13800000002"));
        QVERIFY2(!code.isEmpty(), "the simulator has no code for the phone");
        formWidget<QLineEdit*>(screen, "lEditVerifyCode")->setText(code);
        formWidget<QPushButton*>(screen, "pBtnPhoneLogin")->click();

        QTRY_VERIFY_WITH_TIMEOUT(signedInScreen() != nullptr, 20000);
        QTRY_VERIFY(screen.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(baseValues->personName, QStringLiteral("李娜"));
    }

    void wrongSmsCodeIsRefused()
    {
        QPointer<PhoneLogin> screen = new PhoneLogin(QStringLiteral("1"), nullptr);
        screen->show();
        formWidget<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        formWidget<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("13800000001"));
        // No code is requested in this case; the field is filled directly with a wrong one.
        formWidget<QLineEdit*>(screen, "lEditVerifyCode")->setText(QStringLiteral("000000"));
        formWidget<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!toastTexts(screen).isEmpty(), 10000);
        // After a refusal the screen must accept input again, so the user can correct the code.
        QVERIFY(screen->isEnabled());
        QVERIFY(!signedInScreen());
        // A refused login leaves its screen open, so the test has to delete it.
        delete screen;
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eSignIn>(argc, argv);
}

#include "tst_e2e_signin.moc"
