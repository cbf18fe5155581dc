// Signing in by WeChat QR code against the simulator: the code is scanned (by the control
// endpoint, or by opening the code's address as a phone would) while the screen polls, and
// the user lands on the home screen. An account without a phone number goes through the
// phone-number screen with the simulator's SMS code to the home screen.

#include "accountlogin.h"
#include "basefunctions.h"
#include "phonenumberpatch.h"
#include "qrcodelogin.h"
#include "servicetokenhttp.h"
#include "showqrcode.h"
#include "signinform.h"
#include "signinplatform.h"
#include "snackbar.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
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

template <typename T>
T* visible()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (auto* t = qobject_cast<T*>(widget); t && t->isVisible())
            return t;
    }
    return nullptr;
}

QWidget* homeScreen()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (widget->isVisible() && QByteArray(widget->metaObject()->className()) == "HomeScreen")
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

// The whole envelope of a plain request (GET, or POST with a form body).
QJsonObject fetch(const QString& url, const QByteArray& form = QByteArray(), bool post = false)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = post ? manager.post(request, form) : manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

} // namespace

class TestE2eQr : public QObject {
    Q_OBJECT

    SignInPlatform platform;

    void closeAll()
    {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->isVisible())
                widget->close();
        }
        QTest::qWait(0);
    }

    QPointer<AccountLogin> accountSignIn(const QString& account)
    {
        QPointer<AccountLogin> screen = new AccountLogin(QStringLiteral("1"), nullptr);
        screen->show();
        w<QLineEdit*>(screen, "lEditCompanyCode")->setText(QStringLiteral("600001"));
        w<QLineEdit*>(screen, "lEditAccount")->setText(account);
        w<QLineEdit*>(screen, "lEditPassword")->setText(QStringLiteral("Demo@1234"));
        w<QPushButton*>(screen, "pBtnAccountLogin")->click();
        return screen;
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
    }

    void cleanup()
    {
        closeAll();
    }

    void scanWhilePolling_data()
    {
        QTest::addColumn<bool>("byPage");
        QTest::newRow("control endpoint") << false;
        QTest::newRow("code's page opened") << true;
    }

    void scanWhilePolling()
    {
        QFETCH(bool, byPage);
        baseValues->isLogin = false;
        baseValues->wxLoginUuid.clear();
        QPointer<QRCodeLogin> screen = new QRCodeLogin(QStringLiteral("AccountLogin"), nullptr);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(screen->isPolling(), 10000);
        const QString uuid = baseValues->wxLoginUuid;
        const QString url = baseValues->wxLoginUrl;
        QVERIFY(!uuid.isEmpty());
        QVERIFY2(url.startsWith(platform.baseUrl() + QStringLiteral("q/")), qPrintable(url));
        QCOMPARE(fetch(platform.baseUrl() + QStringLiteral("_control/state"))
                     .value(QStringLiteral("result")).toObject().value(QStringLiteral("pendingQrUuid")).toString(),
                 uuid);

        // What is on screen is the code of the page's address.
        auto* code = w<QLabel*>(screen, "lblQRCode");
        const QImage shown = code->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB888);
        QVERIFY(!shown.isNull());
        const QImage expected = qrCodeImage(url)
                                    .scaled(shown.size(), Qt::KeepAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_RGB888);
        QCOMPARE(shown, expected);

        if (byPage) {
            QNetworkAccessManager manager;
            QNetworkReply* page = manager.get(QNetworkRequest(QUrl(url)));
            QSignalSpy opened(page, &QNetworkReply::finished);
            QVERIFY(opened.wait(5000));
            QCOMPARE(page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            page->deleteLater();
        } else {
            const QJsonObject scan = fetch(platform.baseUrl() + QStringLiteral("_control/scanQr"),
                                           "uuid=" + QUrl::toPercentEncoding(uuid), true);
            QVERIFY2(scan.value(QStringLiteral("success")).toBool(), QJsonDocument(scan).toJson().constData());
        }

        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        QTRY_VERIFY(screen.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(WeMeetManager::instance()->status(), int(WeMeetSignedIn));
        QCOMPARE(baseValues->personName, QStringLiteral("张伟"));
    }

    // 王芳 has no phone number: the phone-number screen adds one with the code the simulator
    // "sent", and the sign-in goes on to the home screen. The next sign-in needs no number.
    void accountWithoutPhoneNumber()
    {
        baseValues->isLogin = false;
        QPointer<AccountLogin> account = accountSignIn(QStringLiteral("wangfang"));
        QTRY_VERIFY_WITH_TIMEOUT(account.isNull(), 20000);
        QPointer<PhoneNumberPatch> patch = visible<PhoneNumberPatch>();
        QVERIFY(patch);
        QCOMPARE(patch->signInKind(), 0);
        QCOMPARE(w<QLabel*>(patch, "lblName")->text(), QStringLiteral("王芳"));
        QVERIFY(!homeScreen());

        const QString phone = QStringLiteral("13600000009");
        patch->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"))->setText(QStringLiteral("86"));
        patch->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"))->setText(phone);
        w<QPushButton*>(patch, "pBtnVerifyCode")->click();
        QTRY_VERIFY_WITH_TIMEOUT(toasts(patch).contains(QStringLiteral("手机验证码已发送")), 10000);
        const QJsonObject sms = platform.control(QStringLiteral("_control/sms?phone=%1&mobileCountryCode=%2B86").arg(phone));
        const QString code = sms.value(QStringLiteral("code")).toString();
        QVERIFY2(!code.isEmpty(), "the simulator has no code for the phone");
        w<QLineEdit*>(patch, "lEditInputVerifyCode")->setText(code);
        auto* confirm = w<QPushButton*>(patch, "pBtnComfirm");
        QVERIFY(confirm->isEnabled());
        confirm->click();

        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        QTRY_VERIFY(patch.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(baseValues->personName, QStringLiteral("王芳"));
        closeAll();

        baseValues->isLogin = false;
        account = accountSignIn(QStringLiteral("wangfang"));
        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        QVERIFY(!visible<PhoneNumberPatch>());
        QVERIFY(baseValues->isLogin);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZQMeeting"));
    baseValues = new BaseValues;
    TestE2eQr test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_qr.moc"
