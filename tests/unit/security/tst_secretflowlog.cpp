// The day's log after real sign-ins against the simulator (account with a remembered
// password, phone with an SMS code, WeChat QR code): none of the secrets those flows
// handled may appear in it in full. The log is the real
// one, written by the program's own message handler.
#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "diagnostics.h"
#include "phonelogin.h"
#include "qrcodelogin.h"
#include "servicetokenhttp.h"
#include "signinform.h"
#include "signinplatform.h"
#include "snackbar.h"
#include "tmsdkinfohttp.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using SignInForm::findFormWidget;

namespace {

// Returns the named widget or ends the whole run: qFatal does not return, so callers use the
// pointer unchecked. T is the pointer type, as in w<QLineEdit*>.
template <typename T> T w(const QWidget* screen, const char* name)
{
    T widget = findFormWidget<T>(screen, name);
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Matches by exact class name, so a subclass would not count. Hidden windows are passed over,
// which keeps a screen closed by an earlier flow from passing for the new one.
QWidget* homeScreen()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->isVisible() && QByteArray(widget->metaObject()->className()) == "HomeScreen")
            return widget;
    }
    return nullptr;
}

// Takes null because the callers' QPointer may have gone empty while QTRY polls; the answer is
// then an empty list and the polling goes on.
QStringList toasts(const QWidget* screen)
{
    QStringList out;
    if (screen) {
        for (const Snackbar* t : screen->findChildren<Snackbar*>())
            out << t->text();
    }
    return out;
}

// Joins every *.log file in the data folder, read afresh on each call. A file that can't be opened
// adds nothing; logHoldsNoSecret notices a text that is too empty by counting sign-in lines.
QString logText()
{
    QString all;
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    for (const QString& name : dir.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            all += QString::fromUtf8(file.readAll());
    }
    return all;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and m_secrets grows from one to the next.
// logHoldsNoSecret must therefore stay last, and it fails when run without the sign-ins before it.
class TestSecretFlowLog : public QObject {
    Q_OBJECT

    SignInPlatform platform;
    // Every secret value seen during the flows, with where it came from.
    QMultiMap<QString, QString> m_secrets;

    // Empty values are dropped: they would turn the search pattern into one that matches nearly
    // any text, and they would count towards the minimum number of secrets.
    void remember(const QString& what, const QString& value)
    {
        if (!value.isEmpty())
            m_secrets.insert(what, value);
    }

    // What a completed sign-in left in the record.
    void rememberSignIn(const QString& flow)
    {
        // Call this once the home screen is up and before the next flow starts, since all flows
        // share baseValues and a later sign-in can replace these values.
        remember(flow + " gateway token", baseValues->gatewayAccessToken);
        remember(flow + " access token", baseValues->accessToken);
        remember(flow + " refresh token", baseValues->refreshToken);
        remember(flow + " sdk token", baseValues->sdkToken);
        remember(flow + " id token", baseValues->idToken);
    }

    void closeAll()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->isVisible())
                widget->close();
        }
        // Runs the events and deferred deletions that closing has queued, so they don't spill into
        // the next flow.
        QTest::qWait(0);
        baseValues->isLogin = false;
    }

private slots:
    void initTestCase()
    {
        // The folder has to exist before the handler gets its first message, and the handler has
        // to be in place before anything that might log a secret.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        qInstallMessageHandler(logMessageHandler);
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        initBaseValues();
        // Set after initBaseValues so that its defaults can't replace them. The paths are appended
        // as they are, so baseUrl() has to end in a slash.
        baseValues->serviceUrl = platform.baseUrl();
        baseValues->cloudUrl = platform.baseUrl() + QStringLiteral("capital-cloud-api/");
        baseValues->idmUrl = platform.baseUrl() + QStringLiteral("capital-idm/");
        remember("client secret", baseValues->clientSecret);
        ServiceTokenHttp token;
        QSignalSpy done(&token, &ServiceTokenHttp::sendServiceTokenResultSignal);
        token.sendServiceToken();
        QVERIFY(done.wait(10000));
        // The signal only tells that the request ended; this checks that it brought a token.
        QVERIFY(!baseValues->serviceAccessToken.isEmpty());
        remember("service token", baseValues->serviceAccessToken);
        TmSDKInfoHttp sdkInfo;
        QSignalSpy info(&sdkInfo, &TmSDKInfoHttp::sendTmSdkInfoResultSignal);
        sdkInfo.send();
        QVERIFY(info.wait(10000));
        // Kept under its own name now, because a sign-in may put another token in the same field.
        remember("start-up sdk token", baseValues->sdkToken);
    }

    void cleanup() { closeAll(); }

    void accountSignInRememberingThePassword()
    {
        QPointer<AccountLogin> screen = new AccountLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("zhangwei"));
        w<QLineEdit*>(screen, "lEditPassword")->setText(QStringLiteral("Demo@1234"));
        // click() toggles, so this relies on the box starting unchecked.
        w<QCheckBox*>(screen, "chkBoxRemberPwd")->click();
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        remember("password", QStringLiteral("Demo@1234"));
        // The stored form may differ from the typed text, so both are searched for.
        remember("stored password", baseValues->loginPassword);
        rememberSignIn("account");
    }

    void phoneSignInWithSmsCode()
    {
        QPointer<PhoneLogin> screen = new PhoneLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(QStringLiteral("13800000002"));
        w<QPushButton*>(screen, "pBtnVerifyCode")->click();
        // The toast shows that the request was answered; before that the simulator may have no
        // code to hand out.
        QTRY_VERIFY_WITH_TIMEOUT(toasts(screen).contains(QStringLiteral("手机验证码已发送")), 10000);
        // %2B is an encoded plus sign, giving +86; a bare plus in a query can be read as a space.
        const QJsonObject sms =
            platform.control(QStringLiteral("_control/sms?phone=13800000002&mobileCountryCode=%2B86"));
        const QString code = sms.value(QStringLiteral("code")).toString();
        // A missing "code" field reads as an empty string, which remember() would drop silently.
        QVERIFY(!code.isEmpty());
        remember("sms code", code);
        w<QLineEdit*>(screen, "lEditVerifyCode")->setText(code);
        w<QPushButton*>(screen, "pBtnPhoneLogin")->click();
        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        rememberSignIn("phone");
    }

    void weChatQrSignIn()
    {
        // Cleared so that the uuid remembered below can only come from this screen.
        baseValues->wxLoginUuid.clear();
        QPointer<QRCodeLogin> screen = new QRCodeLogin(QStringLiteral("AccountLogin"), nullptr);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isPolling(), 10000);
        remember("qr uuid", baseValues->wxLoginUuid);
        QNetworkAccessManager manager;
        // Fetching the page the QR code points to stands in for the scan; the test does nothing
        // more before the home screen appears.
        QNetworkReply* page = manager.get(QNetworkRequest(QUrl(baseValues->wxLoginUrl)));
        // Creating the spy after get() is fine, as finished() comes from the event loop. It is
        // also emitted on errors, so the home screen is the real proof.
        QSignalSpy opened(page, &QNetworkReply::finished);
        QVERIFY(opened.wait(5000));
        page->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        rememberSignIn("wechat");
        remember("open id", baseValues->wxOpenId);
        remember("union id", baseValues->wxUnionId);
    }

    void logHoldsNoSecret()
    {
        const QString log = logText();
        // The flows did log: a log without them would prove nothing.
        QVERIFY2(log.count(QStringLiteral("WeMeetManager...Login...code= ")) >= 3,
                 qPrintable(log.right(2000)));
        // At most 24 values are remembered: five for each of three sign-ins plus nine single ones.
        // Empty ones are left out, so this floor catches flows that yielded too little.
        QVERIFY(m_secrets.size() >= 12);
        for (auto it = m_secrets.begin(); it != m_secrets.end(); ++it) {
            // Short digit codes would also match inside times and meeting numbers.
            const QString pattern = QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])")
                                        .arg(QRegularExpression::escape(it.value()));
            // A code 123456 is found in "code=123456," but not in "91234567". The failure message
            // gives only the label, so the secret isn't printed in the test output.
            QVERIFY2(!log.contains(QRegularExpression(pattern)),
                     qPrintable(QStringLiteral("%1 is in the log").arg(it.key())));
        }
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestSecretFlowLog>(argc, argv);
}

#include "tst_secretflowlog.moc"
