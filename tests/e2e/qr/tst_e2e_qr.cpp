// Signing in by WeChat QR code against the simulator: the code is scanned (by the control
// endpoint, or by opening the code's address as a phone would) while the screen polls, and
// the user lands on the home screen. An account without a phone number goes through the
// phone-number screen with the simulator's SMS code to the home screen.

#include "accountlogin.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "e2ekit.h"
#include "homescreen.h"
#include "phonenumberpatch.h"
#include "qrcodelogin.h"
#include "screenprobe.h"
#include "showqrcode.h"
#include "toplevelwidgets.h"
#include "wemeetmanager.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestE2eQr : public QObject {
    Q_OBJECT

    PlatformProcess platform;

    static HomeScreen* homeScreen() { return visibleTopLevel<HomeScreen>(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(platform.start(), qPrintable(platform.error()));
        QCOMPARE(E2eKit::connectClient(platform), QString());
    }

    void cleanup() { closeVisibleTopLevelWidgets(); }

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
        QCOMPARE(platform.get(QStringLiteral("_control/state"))
                     .object()
                     .value(QStringLiteral("pendingQrUuid"))
                     .toString(),
                 uuid);

        // What is on screen is the code of the page's address.
        auto* code = formWidget<QLabel*>(screen, "lblQRCode");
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
            const PlatformProcess::Reply scan =
                platform.postForm(QStringLiteral("_control/scanQr"), "uuid=" + QUrl::toPercentEncoding(uuid));
            QVERIFY2(scan.success(), scan.body.constData());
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
        QPointer<AccountLogin> account = E2eKit::sendAccountSignIn(QStringLiteral("wangfang"));
        QTRY_VERIFY_WITH_TIMEOUT(account.isNull(), 20000);
        QPointer<PhoneNumberPatch> patch = visibleTopLevel<PhoneNumberPatch>();
        QVERIFY(patch);
        QCOMPARE(patch->signInKind(), 0);
        QCOMPARE(formWidget<QLabel*>(patch, "lblName")->text(), QStringLiteral("王芳"));
        QVERIFY(!homeScreen());

        const QString phone = QStringLiteral("13600000009");
        patch->findChild<QLineEdit*>(QStringLiteral("noBorderQLineEdit"))->setText(QStringLiteral("86"));
        patch->findChild<QLineEdit*>(QStringLiteral("underlinePaddingQLineEdit"))->setText(phone);
        formWidget<QPushButton*>(patch, "pBtnVerifyCode")->click();
        QTRY_VERIFY_WITH_TIMEOUT(toastTexts(patch).contains(QStringLiteral("手机验证码已发送")), 10000);
        const QString code = platform.lastSmsCode(phone);
        QVERIFY2(!code.isEmpty(), "the simulator has no code for the phone");
        formWidget<QLineEdit*>(patch, "lEditInputVerifyCode")->setText(code);
        auto* confirm = formWidget<QPushButton*>(patch, "pBtnComfirm");
        QVERIFY(confirm->isEnabled());
        confirm->click();

        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        QTRY_VERIFY(patch.isNull());
        QVERIFY(baseValues->isLogin);
        QCOMPARE(baseValues->personName, QStringLiteral("王芳"));
        closeVisibleTopLevelWidgets();

        baseValues->isLogin = false;
        account = E2eKit::sendAccountSignIn(QStringLiteral("wangfang"));
        QTRY_VERIFY_WITH_TIMEOUT(homeScreen() != nullptr, 20000);
        QVERIFY(!visibleTopLevel<PhoneNumberPatch>());
        QVERIFY(baseValues->isLogin);
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestE2eQr>(argc, argv);
}

#include "tst_e2e_qr.moc"
