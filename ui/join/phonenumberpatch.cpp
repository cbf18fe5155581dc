/*
 * Lets a signed-in user add and verify a phone number, then finishes the sign-in. PhoneVerifyForm
 * holds the input rules, while the slots here forward to it and send the requests. A code is asked
 * for through TmPhoneVerifyHttp; confirming uses the inherited tmTokenHttp, and its answer either
 * keeps the user on this screen or enters the chain in SignInScreen. The sign-in kind given at
 * construction decides what is saved at the end.
 */
#include "phonenumberpatch.h"

#include "ui_phonenumberpatch.h"

#include "basefunctions.h"
#include "navigator.h"
#include "outsidetext.h"
#include "phoneverifyform.h"
#include "signinform.h"
#include "tmphoneverifyhttp.h"
#include "tmtokenhttp.h"
#include "waitingspinnerwidget.h"

#include <QKeySequence>
#include <QTimer>

PhoneNumberPatch::PhoneNumberPatch(int signInKind, QWidget* parent)
    : SignInScreen(parent), ui(std::make_unique<Ui::PhoneNumberPatch>()), m_signInKind(signInKind)
{
    prepareWindow();
    ui->setupUi(this);

    SignInForm::setRole(ui->backgroundWidget, "backgroundWidget");
    SignInForm::styleTitleBar(ui->pBtnMin, ui->pBtnClose, ui->pBtnReturn);
    SignInForm::setRole(ui->lblTitle, "titleQLabel");
    ui->lblTitle->setText(QStringLiteral("人员信息维护"));
    SignInForm::setRole(ui->lblHint, "hintQLabel");
    ui->lblHint->setText(QStringLiteral("提示：使用澄屿云会议时需验证手机号，请先维护您的手机号"));
    SignInForm::setRole(ui->lblName, "nameQLabel");
    OutsideText::show(ui->lblName, baseValues->personName);

    // The braces fill PhoneVerifyForm::Widgets by position, so the order must follow that struct;
    // two swapped labels would still compile.
    form = new PhoneVerifyForm({this, ui->wtPhoneNumEdit, ui->lblPhoneNumber, ui->lblVerifyCode,
                                ui->lEditInputVerifyCode, ui->pBtnVerifyCode, ui->pBtnComfirm, ui->lblTip,
                                ui->lblRight},
                               this);
    ui->lblTip->hide();
    ui->lblRight->hide();
    SignInForm::usePointingHand(this);

    tmPhoneVerifyHttp = new TmPhoneVerifyHttp(this);

    connect(ui->pBtnMin, &QPushButton::clicked, this, &PhoneNumberPatch::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &PhoneNumberPatch::onCloseBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &PhoneNumberPatch::onReturnBtnClicked);
    connect(ui->pBtnComfirm, &QPushButton::clicked, this, &PhoneNumberPatch::onComfirmBtnClicked);
    connect(ui->pBtnVerifyCode, &QPushButton::clicked, this, &PhoneNumberPatch::onVerifyCodeBtnClicked);
    connect(form, &PhoneVerifyForm::confirmRuleInputChanged, this,
            &PhoneNumberPatch::comfirmBtnEnabledStatusSlot);
    connect(form->countdownTimer(), &QTimer::timeout, this, &PhoneNumberPatch::verifyCodeTimeoutSlot);
    connect(tmPhoneVerifyHttp, &TmPhoneVerifyHttp::sendTmPhoneVerifyResultSignal, this,
            &PhoneNumberPatch::tmPhoneVerifyResultSlot);
    // This screen tells a still unverified phone apart before the shared chain runs.
    disconnect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &SignInScreen::tmTokenResultSlot);
    // With the base connection still in place an answer could start the shared chain twice,
    // because this slot itself ends in SignInScreen::tmTokenResultSlot.
    connect(tmTokenHttp, &TmTokenHttp::sendTmTokenResultSignal, this, &PhoneNumberPatch::tmTokenResultSlot);

    comfirmBtnEnabledStatusSlot();
    ui->wtPhoneNumEdit->focusPhoneNumber();
}

PhoneNumberPatch::~PhoneNumberPatch() = default;

void PhoneNumberPatch::onMinBtnClicked()
{
    showMinimized();
}

void PhoneNumberPatch::onCloseBtnClicked()
{
    backToAccountSignIn();
}

void PhoneNumberPatch::onReturnBtnClicked()
{
    backToAccountSignIn();
}

void PhoneNumberPatch::backToAccountSignIn()
{
    replaceBy(Navigator::instance()->accountLogin(QStringLiteral("1")));
}

void PhoneNumberPatch::onComfirmBtnClicked()
{
    // The fields are not checked here, as updateConfirmButton() enables the button only while area
    // code, number and code are all filled.
    tmTokenHttp->sendUserToken(baseValues->gatewayTenantInfo, form->phoneNumber(), form->countryCode(),
                               form->verifyCode());
    spinner->start();
}

void PhoneNumberPatch::onVerifyCodeBtnClicked()
{
    if (!form->readyToRequestCode())
        return;
    tmPhoneVerifyHttp->send(form->phoneNumber(), form->countryCode());
    // Starts without waiting for the answer, so the button is disabled at once and a second click
    // cannot request another code; a failed answer cuts the countdown short.
    form->startCountdown();
}

void PhoneNumberPatch::comfirmBtnEnabledStatusSlot()
{
    form->updateConfirmButton();
}

void PhoneNumberPatch::tmPhoneVerifyResultSlot(QString result)
{
    form->codeRequestAnswered(result);
}

void PhoneNumberPatch::verifyCodeTimeoutSlot()
{
    form->tick();
}

void PhoneNumberPatch::tmTokenResultSlot(QString result)
{
    // An empty result means that the request brought no error, and loginStatus then decides. On
    // "2" the fields stay as typed, so the user can correct them and confirm again.
    if (result.isEmpty() && baseValues->loginStatus == QLatin1String("2")) {
        spinner->stop();
        form->toast(QStringLiteral("需手机号验证"));
        return;
    }
    if (result.isEmpty() && baseValues->loginStatus == QLatin1String("1"))
        spinner->setTips(QStringLiteral("正在登录云会议..."));
    // Failures, the accepted token and every other status: as any sign-in screen.
    SignInScreen::tmTokenResultSlot(result);
}

bool PhoneNumberPatch::autoLoginChecked() const
{
    return m_signInKind != 0;
}

void PhoneNumberPatch::saveSignInData(bool)
{
    // The parameter is ignored in favour of the kind: 2, for example, ends in
    // savePhoneLoginInfo(true), while 0 and unlisted values keep the account without automatic
    // sign-in.
    switch (m_signInKind) {
    case 1: saveAccountLoginInfo(true); break;
    case 2: savePhoneLoginInfo(true); break;
    case 3: saveWxLoginInfo(true); break;
    default: saveAccountLoginInfo(false); break;
    }
}

void PhoneNumberPatch::meetingTokenFailed(const QString& result)
{
    // The kind plays no part here: even a WeChat sign-in (3) is kept as an account without
    // automatic sign-in before the base handles the failure.
    saveAccountLoginInfo(false);
    SignInScreen::meetingTokenFailed(result);
}
