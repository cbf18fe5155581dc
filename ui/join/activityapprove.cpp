/*
 * Keeps a QR code on screen until the repeated approval check lets the person in. The join button
 * sends the check, and checkActivityApproveResultSlot() acts on the result string, with
 * AdmissionCheck translating it into an outcome and a page. An empty result hands the join on and
 * closes; a different page replaces the code; a final refusal closes after a notice; anything else
 * leaves the screen open for another try. m_url holds the page whose code is shown, and new pages
 * are compared with it.
 */
#include "activityapprove.h"

#include "ui_activityapprove.h"

#include "activityapprovehttp.h"
#include "admissioncheck.h"
#include "joinfailure.h"
#include "showqrcode.h"
#include "signinform.h"
#include "snackbar.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QDebug>

// url is copied into m_url while the other strings are moved, because the body still passes it to
// showQrCode().
ActivityApprove::ActivityApprove(QString url, QString meetingId, QString telephone, QString mobileCountryCode,
                                 QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::ActivityApprove>()), m_url(url),
      m_meetingId(std::move(meetingId)), m_telephone(std::move(telephone)),
      m_mobileCountryCode(std::move(mobileCountryCode))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("实名认证"));
    new WindowDragger(this);

    SignInForm::setRole(ui->backgroundWidget, "backgroundWidget");
    SignInForm::styleTitleBar(ui->pBtnMin, ui->pBtnClose, ui->pBtnReturn);
    SignInForm::setRole(ui->lblTitle, "titleQLabel");
    SignInForm::setRole(ui->lblHint, "hintQLabel");
    SignInForm::setRole(ui->lblQRCodeFrame, "borderQLabel");
    SignInForm::setRole(ui->lblScanTip, "normalQLabel");
    SignInForm::setRole(ui->lblScanHint, "redQLabel");
    SignInForm::setRole(ui->pBtnJoinMeeting, "defaultQPushButton");
    SignInForm::usePointingHand(this);

    showQrCode(ui->lblQRCode, url);
    ui->lblQRCode->setAlignment(Qt::AlignCenter);

    activityApproveHttp = new ActivityApproveHttp(this);
    connect(activityApproveHttp, &ActivityApproveHttp::sendCheckActivityApproveResultSignal, this,
            &ActivityApprove::checkActivityApproveResultSlot);

    connect(ui->pBtnMin, &QPushButton::clicked, this, &ActivityApprove::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &ActivityApprove::onCloseBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &ActivityApprove::onReturnBtnClicked);
    connect(ui->pBtnJoinMeeting, &QPushButton::clicked, this, &ActivityApprove::onJoinMeetingBtnClicked);
    // Closing this way does not emit sendWmSdkInitSignal(), so the opener's join is not continued
    // from here.
    connect(WeMeetManager::instance(), &WeMeetManager::linkJoinMeetingSignal, this,
            &ActivityApprove::onCloseBtnClicked);

    spinner = new WaitingSpinnerWidget(this, true, true);
}

ActivityApprove::~ActivityApprove() = default;

void ActivityApprove::onMinBtnClicked()
{
    showMinimized();
}

void ActivityApprove::onCloseBtnClicked()
{
    close();
}

void ActivityApprove::onReturnBtnClicked()
{
    close();
}

// Each try sends the same three values; only the page shown can change between tries. The spinner
// runs until the result slot stops it.
void ActivityApprove::onJoinMeetingBtnClicked()
{
    spinner->start();
    activityApproveHttp->send(m_meetingId, m_telephone, m_mobileCountryCode);
}

void ActivityApprove::checkActivityApproveResultSlot(QString result)
{
    spinner->stop();
    if (result.isEmpty()) {
        emit sendWmSdkInitSignal();
        close();
        return;
    }
    qDebug() << "ActivityApprove: check not passed:" << result;
    const AdmissionCheck::Outcome outcome = AdmissionCheck::outcome(result);
    const QString page = AdmissionCheck::approvalPage(outcome);
    // With the registration page shown, "006" means Signature, whose page differs, so the code is
    // replaced. Another "001" yields the page already shown and falls through to the last toast.
    // Outcomes without a page give an empty string and skip this block.
    if (!page.isEmpty() && page != m_url) {
        // The step on the phone is done and the platform asks for the next one (the
        // commitment after the registration): it is shown here, the person stays on this
        // screen and is not sent back to start over (for a guest, another SMS).
        m_url = page;
        showQrCode(ui->lblQRCode, m_url);
        Snackbar::showToast(outcome == AdmissionCheck::Outcome::Signature
                                ? QStringLiteral("报名已完成，请扫码签署承诺函后加入会议")
                                : QStringLiteral("请扫码完成活动报名后加入会议"),
                            this, 2000);
        return;
    }
    if (outcome == AdmissionCheck::Outcome::NotOnList || outcome == AdmissionCheck::Outcome::Expired) {
        // No scan can mend that: the person is told so and goes back.
        AdmissionCheck::showNotice(outcome, result, this);
        close();
        return;
    }
    if (outcome == AdmissionCheck::Outcome::Failed) {
        // The check itself failed (no answer, a server error): the step may well be done.
        Snackbar::showToast(joinFailureForUser(result, QStringLiteral("入会认证失败，请稍后重试")), this,
                            2000);
        return;
    }
    // Only Registration and Signature get this far, when their page is already on screen or the
    // record holds no address for it.
    Snackbar::showToast(QStringLiteral("请先扫码完成所有入会验证！"), this, 2000);
}
