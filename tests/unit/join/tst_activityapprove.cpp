// The activity approval screen: the page as a QR code, the repeated check on "加入会议", and
// what ends the screen.

#include "activityapprove.h"
#include "apptestmain.h"
#include "basefunctions.h"
#include "jointestkit.h"
#include "modalanswer.h"
#include "showqrcode.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace JoinTestKit;

namespace {
// Has to match the path in routeApproval(), since the recorded requests are looked up by it.
const QByteArray kApprovePath = "/tencent-meeting/activity/checkActivityApprove";
}

class TestActivityApprove : public QObject {
    Q_OBJECT

    HttpTestServer server;

    // Hands back a QPointer because the screen deletes itself on closing. The pointer then turns
    // null, which is how the tests below see that the screen has ended.
    QPointer<ActivityApprove> open(const QString& url = registrationPage())
    {
        // The meeting id, phone and country code given here are the values joinRepeatsTheCheck
        // expects to find in the request body.
        auto* screen = new ActivityApprove(url, QStringLiteral("m-2001"), QStringLiteral("13800000001"),
                                           QStringLiteral("+86"), nullptr);
        screen->move(40, 30);
        screen->show();
        return screen;
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    // Qt Test runs this before each test function, so routes and recorded requests are set up anew
    // for each.
    void init() { resetEnvironment(server); }

    void showsThePageAsCode()
    {
        QPointer<ActivityApprove> screen = open();
        QCOMPARE(screen->windowTitle(), QStringLiteral("实名认证"));
        auto* code = formWidget<QLabel*>(screen, "lblQRCode");
        QCOMPARE(code->size(), QSize(171, 171));
        // The expected picture is drawn at the label's own size, because the comparison is pixel
        // by pixel and another scale would fail even with the right address.
        QCOMPARE(code->pixmap(Qt::ReturnByValue).toImage(),
                 qrCodeImageScaled(registrationPage(), code->size()));
        QVERIFY(screen->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(screen->windowModality(), Qt::ApplicationModal);
    }

    // Before the phone step is done the screen stays with its code; after it, the same
    // press hands the join back and closes.
    void joinRepeatsTheCheck()
    {
        QPointer<ActivityApprove> screen = open();
        QSignalSpy passed(screen.data(), &ActivityApprove::sendWmSdkInitSignal);
        routeApproval(server, QStringLiteral("005"));
        auto* join = formWidget<QPushButton*>(screen, "pBtnJoinMeeting");
        join->click();
        // Can be checked straight after the click: the answer needs the event loop, which has not
        // run again yet.
        QVERIFY(screen->busyOverlay()->isSpinning());
        QTRY_COMPARE(toastTexts(screen), QStringList{QStringLiteral("请先扫码完成所有入会验证！")});
        QVERIFY(!screen->busyOverlay()->isSpinning());
        QVERIFY(screen->isVisible());
        // The refusal must not hand the join back; the count moves to 1 after the second press
        // below.
        QCOMPARE(passed.count(), 0);
        // value(0) gives a default request if none was recorded, so a missing check shows up as a
        // failed comparison and not as a crash.
        const QJsonObject body = requestsTo(server, kApprovePath).value(0).jsonBody();
        QCOMPARE(body.value("meetingId").toString(), QStringLiteral("m-2001"));
        QCOMPARE(body.value("telephone").toString(), QStringLiteral("13800000001"));
        QCOMPARE(body.value("mobileCountryCode").toString(), QStringLiteral("+86"));
        QVERIFY(!formWidget<QLabel*>(screen, "lblQRCode")->pixmap(Qt::ReturnByValue).isNull());

        // Replaces the refusal on the same path, so the second press is admitted while the screen
        // stays the same object.
        routeApproval(server, QString());
        join->click();
        QTRY_COMPARE(passed.count(), 1);
        QTRY_VERIFY(screen.isNull());
    }

    void failedCheckKeepsTheScreen()
    {
        QPointer<ActivityApprove> screen = open();
        // The address changes after the screen is open, so opening is unaffected and the check
        // made by the press is what fails.
        baseValues->serviceUrl = HttpTestServer::closedBaseUrl();
        formWidget<QPushButton*>(screen, "pBtnJoinMeeting")->click();
        // The check failed, not the person: said in plain words, and the screen stays.
        QTRY_COMPARE(toastTexts(screen), QStringList{QStringLiteral("无法连接服务器，请检查网络后重试")});
        QVERIFY(screen->isEnabled());
    }

    // Registration done on the phone, the commitment still to sign: the screen moves on to
    // the commitment's code instead of asking to start over.
    void registrationDoneMovesOnToCommitment()
    {
        QPointer<ActivityApprove> screen = open(registrationPage());
        QSignalSpy passed(screen.data(), &ActivityApprove::sendWmSdkInitSignal);
        // The answer holds both page addresses, so the test also shows that this code picks the
        // commitment page although the screen was opened with the registration page.
        routeApproval(server, QStringLiteral("006"));
        auto* join = formWidget<QPushButton*>(screen, "pBtnJoinMeeting");
        join->click();
        QTRY_COMPARE(toastTexts(screen),
                     QStringList{QStringLiteral("报名已完成，请扫码签署承诺函后加入会议")});
        QVERIFY(screen->isVisible());
        QCOMPARE(screen->pageUrl(), commitmentPage());
        auto* code = formWidget<QLabel*>(screen, "lblQRCode");
        QCOMPARE(code->pixmap(Qt::ReturnByValue).toImage(),
                 qrCodeImageScaled(commitmentPage(), code->size()));
        // Once signed, the same press joins.
        routeApproval(server, QString());
        join->click();
        QTRY_COMPARE(passed.count(), 1);
        QTRY_VERIFY(screen.isNull());
        // One request for each press: moving on to the other code does not start a check of its
        // own.
        QCOMPARE(requestsTo(server, kApprovePath).size(), 2);
    }

    void refusalNoScanMendsEndsTheScreen()
    {
        QPointer<ActivityApprove> screen = open();
        routeApproval(server, QStringLiteral("010"));
        // Must be in place before the click, because a modal box runs its own event loop and the
        // lines after the click would wait for it to close.
        auto answer = answerNextModal([](QWidget* w) { clickModalButton(w, "defaultQPushButton"); });
        formWidget<QPushButton*>(screen, "pBtnJoinMeeting")->click();
        QTRY_VERIFY(answer->answered);
        QCOMPARE(answer->message, QStringLiteral("当前手机号/账号未在参会名单，无法加入会议！"));
        QTRY_VERIFY(screen.isNull());
    }

    void meetingLinkClosesIt()
    {
        QPointer<ActivityApprove> screen = open();
        // Emitted on the shared manager and not on the screen, so the case passes only if the
        // screen itself reacts to the manager's signal.
        emit WeMeetManager::instance()->linkJoinMeetingSignal();
        QTRY_VERIFY(screen.isNull());
    }

    void returnClosesIt()
    {
        QPointer<ActivityApprove> screen = open();
        formWidget<QPushButton*>(screen, "pBtnReturn")->click();
        QTRY_VERIFY(screen.isNull());
    }

private:
    // Draws the text with showQrCode() on a spare label of the same size and reads the pixmap
    // back. An equal picture therefore tells that the screen encodes this text, without an image
    // file to keep up to date.
    static QImage qrCodeImageScaled(const QString& text, const QSize& size)
    {
        QLabel label;
        label.resize(size);
        showQrCode(&label, text);
        return label.pixmap(Qt::ReturnByValue).toImage();
    }
};

int main(int argc, char** argv)
{
    return runAppTest<TestActivityApprove>(argc, argv);
}

#include "tst_activityapprove.moc"
