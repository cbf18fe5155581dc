/*
 * Verifies a guest's phone number before a meeting and reports the outcome to the dialog that
 * opened it. After a code has been requested, confirming starts a chain: a guest token request
 * with that code, then an approval check for the same number. PhoneVerifyForm holds the input
 * rules, and baseValues supplies the login status and meeting id that the token answer is judged
 * by. An admitted guest or an open approval leads to a signal and closes the dialog; other
 * outcomes leave it open for another try.
 */
#include "phonenumberverify.h"

#include "ui_phonenumberverify.h"

#include "activityapprovehttp.h"
#include "admissioncheck.h"
#include "basefunctions.h"
#include "phoneverifyform.h"
#include "signinform.h"
#include "tmphoneverifyhttp.h"
#include "tmtokenhttp.h"
#include "waitingspinnerwidget.h"
#include "wemeetmanager.h"
#include "windowdragger.h"

#include <QDebug>
#include <QTimer>

PhoneNumberVerify::PhoneNumberVerify(QString meetingNo, QString nickname, QString telephone,
                                     QString mobileCountryCode, QWidget* parent)
    : BorderDialog(parent), ui(std::make_unique<Ui::PhoneNumberVerify>()), m_meetingNo(std::move(meetingNo)),
      m_nickname(std::move(nickname))
{
    ui->setupUi(this);
    // A successful close() therefore destroys the dialog together with its form and request
    // objects, so an opener must not go on using a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("手机号码验证"));
    new WindowDragger(this);

    SignInForm::setRole(ui->backgroundWidget, "backgroundWidget");
    SignInForm::styleTitleBar(ui->pBtnMin, ui->pBtnClose, ui->pBtnReturn);
    SignInForm::setRole(ui->lblTitle, "titleQLabel");
    ui->lblTitle->setText(QStringLiteral("手机号码验证"));

    // Before the area codes reach the editor, so that filling in the code opens no list.
    if (mobileCountryCode.startsWith(QLatin1Char('+')))
        mobileCountryCode.remove(0, 1);
    // A "+86" from the caller is "86" by now; PhoneVerifyForm::countryCode() puts the plus back
    // when a request is sent.
    ui->wtPhoneNumEdit->setAreaCode(mobileCountryCode);
    ui->wtPhoneNumEdit->setPhoneNumber(telephone);
    ui->wtPhoneNumEdit->closeAreaList();

    form = new PhoneVerifyForm({this, ui->wtPhoneNumEdit, ui->lblPhoneNumber, ui->lblVerifyCode,
                                ui->lEditInputVerifyCode, ui->pBtnVerifyCode, ui->pBtnComfirm, ui->lblTip,
                                ui->lblRight},
                               this);
    SignInForm::usePointingHand(this);

    tmPhoneVerifyHttp = new TmPhoneVerifyHttp(this);
    tmTokenHttp = new TmTokenHttp(this);
    activityApproveHttp = new ActivityApproveHttp(this);

    connect(ui->pBtnMin, &QPushButton::clicked, this, &PhoneNumberVerify::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &PhoneNumberVerify::onCloseBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &PhoneNumberVerify::onReturnBtnClicked);
    connect(ui->pBtnVerifyCode, &QPushButton::clicked, this, &PhoneNumberVerify::onVerifyCodeBtnClicked);
    connect(ui->pBtnComfirm, &QPushButton::clicked, this, &PhoneNumberVerify::onComfirmBtnClicked);
    connect(ui->lblRight, &QLabel::linkActivated, this, &PhoneNumberVerify::onLinkActivated);
    connect(form, &PhoneVerifyForm::confirmRuleInputChanged, this,
            &PhoneNumberVerify::comfirmBtnEnabledStatusSlot);
    // The form does not connect its timer itself; without this line the code button would stay
    // disabled after the first request.
    connect(form->countdownTimer(), &QTimer::timeout, this, &PhoneNumberVerify::verifyCodeTimeoutSlot);
    connect(tmPhoneVerifyHttp, &TmPhoneVerifyHttp::sendTmPhoneVerifyResultSignal, this,
            &PhoneNumberVerify::tmPhoneVerifyResultSlot);
    connect(activityApproveHttp, &ActivityApproveHttp::sendCheckActivityApproveResultSignal, this,
            &PhoneNumberVerify::checkActivityApproveResultSlot);
    // A join started from a link closes this dialog, which would otherwise stay application-modal
    // in front of it.
    connect(WeMeetManager::instance(), &WeMeetManager::linkJoinMeetingSignal, this,
            &PhoneNumberVerify::onCloseBtnClicked);

    spinner = new WaitingSpinnerWidget(this, true, true);

    // The pre-filled number reached the editor before the form listened to it, so the button's
    // state is set once by hand. It starts disabled, since the form has just cleared the code
    // field.
    comfirmBtnEnabledStatusSlot();
    ui->wtPhoneNumEdit->focusPhoneNumber();
}

PhoneNumberVerify::~PhoneNumberVerify() = default;

void PhoneNumberVerify::onMinBtnClicked()
{
    showMinimized();
}

void PhoneNumberVerify::onCloseBtnClicked()
{
    close();
}

void PhoneNumberVerify::onReturnBtnClicked()
{
    close();
}

void PhoneNumberVerify::onVerifyCodeBtnClicked()
{
    if (!form->readyToRequestCode())
        return;
    tmPhoneVerifyHttp->send(form->phoneNumber(), form->countryCode());
    form->startCountdown();
}

void PhoneNumberVerify::onComfirmBtnClicked()
{
    // The connection lasts for one answer, as tmTokenResultSlot drops it first.
    // Qt::UniqueConnection keeps a repeated confirm from stacking a second one before that answer
    // comes.
    connect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &PhoneNumberVerify::tmTokenResultSlot,
            Qt::UniqueConnection);
    // Kept so that the approval check and the signal name the number the token was asked for,
    // whatever the fields hold by then.
    m_checkedTelephone = form->phoneNumber();
    m_checkedCountryCode = form->countryCode();
    tmTokenHttp->sendGuestToken(baseValues->serialNo, m_meetingNo, m_nickname, m_checkedTelephone,
                                m_checkedCountryCode, form->verifyCode());
    spinner->start();
}

void PhoneNumberVerify::onLinkActivated(QString link)
{
    openAgreementDocument(link);
}

void PhoneNumberVerify::verifyCodeTimeoutSlot()
{
    form->tick();
}

void PhoneNumberVerify::comfirmBtnEnabledStatusSlot()
{
    form->updateConfirmButton();
}

void PhoneNumberVerify::tmPhoneVerifyResultSlot(QString result)
{
    form->codeRequestAnswered(result);
}

void PhoneNumberVerify::tmTokenResultSlot(QString result)
{
    disconnect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this,
               &PhoneNumberVerify::tmTokenResultSlot);
    // A non-empty result is itself the error text for the user. The next confirm connects this
    // slot again, so a retry works.
    if (!result.isEmpty()) {
        spinner->stop();
        form->toast(result);
        return;
    }
    // The spinner keeps running on this path because a second request follows;
    // checkActivityApproveResultSlot stops it.
    if (baseValues->loginStatus == QLatin1String("1")) {
        // The token answer named the meeting; its approval decides what follows.
        activityApproveHttp->send(baseValues->summaryMeetingId, m_checkedTelephone, m_checkedCountryCode);
        return;
    }
    // No road from here: give the screen back instead of spinning on.
    qDebug() << "PhoneNumberVerify: meeting token with loginStatus" << baseValues->loginStatus;
    spinner->stop();
    form->toast(baseValues->loginStatus == QLatin1String("2") ? QStringLiteral("需手机号验证")
                                                              : QStringLiteral("暂时无法入会，请稍后重试"));
}

void PhoneNumberVerify::checkActivityApproveResultSlot(QString result)
{
    spinner->stop();
    const AdmissionCheck::Outcome outcome = AdmissionCheck::outcome(result);
    if (outcome == AdmissionCheck::Outcome::Join) {
        // The opener is told before the dialog closes, here and in the approval branch below, so
        // its slots can run while this object still exists.
        emit sendWmSdkInitSignal();
        close();
        return;
    }
    if (AdmissionCheck::opensApprovalScreen(outcome)) {
        emit sendActivityApproveSignal(AdmissionCheck::approvalPage(outcome), m_checkedTelephone,
                                       m_checkedCountryCode);
        close();
        return;
    }
    // Neither admitted nor sent to approval: the dialog stays open with its fields untouched, and
    // the user may confirm again.
    AdmissionCheck::showNotice(outcome, result, this);
}

void PhoneNumberVerify::stopWaitingSlot()
{
    spinner->stop();
}
