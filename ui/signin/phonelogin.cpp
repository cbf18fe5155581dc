#include "phonelogin.h"

#include "ui_phonelogin.h"

#include "basefunctions.h"
#include "logincomverifyhttp.h"
#include "loginhttp.h"
#include "loginverifyhttp.h"
#include "navigator.h"
#include "signinform.h"
#include "waitingspinnerwidget.h"

#include <QIcon>
#include <QMetaObject>
#include <QRegExpValidator>
#include <QTimer>

PhoneLogin::PhoneLogin(QString edition, QWidget* parent)
    : SignInScreen(parent), ui(std::make_unique<Ui::PhoneLogin>())
{
    prepareWindow();

    ui->setupUi(this);
    SignInForm::styleFormHead(ui.get());
    ui->lEditAccount->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), ui->lEditAccount));
    SignInForm::setRole(ui->lEditVerifyCode, "normalQLineEdit");
    SignInForm::setRole(ui->pBtnVerifyCode, "normalQPushButton");
    SignInForm::setRole(ui->pBtnPhoneLogin, "defaultQPushButton");
    SignInForm::setRole(ui->pBtnAccountLogin, "iconPushButton");
    ui->pBtnAccountLogin->setIcon(QIcon(QStringLiteral(":/image/images/account.png")));
    ui->pBtnAccountLogin->setIconSize(QSize(14, 14));
    SignInForm::styleFormFoot(ui.get(), this);

    loadLoginInfo();

    SignInForm::preselectEdition(ui->btnGroupType, edition);

    // Automatic phone sign-in is not offered here; the box only keeps the shape of the form.
    ui->chkBoxAutoLogin->setChecked(false);
    ui->chkBoxAutoLogin->hide();

    ui->lEditCompanyCode->setText(baseValues->phoneCompanyCode);
    ui->lEditAccount->setText(baseValues->phoneTelephone);

    comfirmBtnEnabledStatusSlot();

    connect(ui->pBtnMin, &QPushButton::clicked, this, &PhoneLogin::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &PhoneLogin::onCloseBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &PhoneLogin::onReturnBtnClicked);
    connect(ui->pBtnPhoneLogin, &QPushButton::clicked, this, &PhoneLogin::onPhoneLoginBtnClicked);
    connect(ui->pBtnAccountLogin, &QPushButton::clicked, this, &PhoneLogin::onAccountLoginBtnClicked);
    connect(ui->pBtnQRCode, &QPushButton::clicked, this, &PhoneLogin::onQRCodeBtnClicked);
    connect(ui->pBtnVerifyCode, &QPushButton::clicked, this, &PhoneLogin::onVerifyCodeBtnClicked);
    connect(ui->rdoBtnEnterprise, &QRadioButton::toggled, this, &PhoneLogin::onEnterpriseRdoBtnToggled);
    connect(ui->rdoBtnRegulatory, &QRadioButton::toggled, this, &PhoneLogin::onRegulatoryRdoBtnToggled);
    connect(ui->rdoBtnFinancial, &QRadioButton::toggled, this, &PhoneLogin::onFinancialRdoBtnToggled);
    connect(ui->lblRight, &QLabel::linkActivated, this, &PhoneLogin::openUrl);
    for (QLineEdit* edit : {ui->lEditCompanyCode, ui->lEditAccount, ui->lEditVerifyCode})
        connect(edit, &QLineEdit::textChanged, this, &PhoneLogin::comfirmBtnEnabledStatusSlot);

    loginHttp = new LoginHttp(this);
    connect(loginHttp, &LoginHttp::sendLoginResultSignal, this, &PhoneLogin::loginResultSlot);
    loginVerifyHttp = new LoginVerifyHttp(this);
    connect(loginVerifyHttp, &LoginVerifyHttp::sendLoginVerifyResultSignal, this,
            &PhoneLogin::loginVerifyResultSlot);
    comVerifyHttp = new LoginComVerifyHttp(this);
    connect(comVerifyHttp, &LoginComVerifyHttp::sendComVerifyResultSignal, this,
            &PhoneLogin::loginComVerifyResultSlot);

    verifyTimer = new QTimer(this);
    verifyTimer->setObjectName(QStringLiteral("verifyTimer"));
    verifyTimer->setInterval(1000);
    connect(verifyTimer, &QTimer::timeout, this, &PhoneLogin::verifyCodeTimeoutSlot);

    if (baseValues->autoLogin == QLatin1String("2")) {
        // Started once the creator has placed and shown the screen, so the overlay covers it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                loginHttp->sendSimulateLogin(baseValues->phoneCompanyCode, baseValues->phoneUserName);
                spinner->setTips(QString());
                spinner->start();
            },
            Qt::QueuedConnection);
    }
}

PhoneLogin::~PhoneLogin() = default;

int PhoneLogin::editionFromForm() const
{
    return SignInForm::checkedEdition(ui->btnGroupType);
}

void PhoneLogin::onMinBtnClicked()
{
    showMinimized();
}

void PhoneLogin::onCloseBtnClicked()
{
    closeScreen();
}

void PhoneLogin::onReturnBtnClicked()
{
    openStartScreen();
}

void PhoneLogin::onAccountLoginBtnClicked()
{
    replaceBy(Navigator::instance()->accountLogin(QString::number(ui->btnGroupType->checkedId())));
}

void PhoneLogin::onQRCodeBtnClicked()
{
    openQrCodeScreen(QStringLiteral("PhoneLogin"));
}

void PhoneLogin::openUrl(QString link)
{
    openAgreementDocument(link);
}

void PhoneLogin::onEnterpriseRdoBtnToggled(bool checked)
{
    if (checked)
        ui->lEditCompanyCode->setPlaceholderText(QStringLiteral("请输入公司代码"));
}

void PhoneLogin::onRegulatoryRdoBtnToggled(bool checked)
{
    if (checked)
        ui->lEditCompanyCode->setPlaceholderText(QStringLiteral("请输入部署的证监局代码"));
}

void PhoneLogin::onFinancialRdoBtnToggled(bool checked)
{
    if (checked)
        ui->lEditCompanyCode->setPlaceholderText(QStringLiteral("请输入公司代码"));
}

void PhoneLogin::comfirmBtnEnabledStatusSlot()
{
    ui->pBtnPhoneLogin->setEnabled(!ui->lEditCompanyCode->text().isEmpty() &&
                                   !ui->lEditAccount->text().isEmpty() &&
                                   !ui->lEditVerifyCode->text().isEmpty());
}

void PhoneLogin::onVerifyCodeBtnClicked()
{
    if (ui->lEditCompanyCode->text().isEmpty()) {
        toast(ui->lEditCompanyCode->placeholderText());
        return;
    }
    if (ui->lEditAccount->text().isEmpty()) {
        toast(ui->lEditAccount->placeholderText());
        return;
    }
    loginVerifyHttp->sendVerifyCode(ui->lEditCompanyCode->text(), ui->lEditAccount->text());
    countdown = 60;
    verifyTimer->start();
    ui->pBtnVerifyCode->setEnabled(false);
}

void PhoneLogin::verifyCodeTimeoutSlot()
{
    if (countdown <= 0) {
        countdown = 0;
        verifyTimer->stop();
        ui->pBtnVerifyCode->setText(QStringLiteral("获取验证码"));
        ui->pBtnVerifyCode->setEnabled(true);
        return;
    }
    ui->pBtnVerifyCode->setText(QStringLiteral("%1秒后重发").arg(countdown));
    --countdown;
}

void PhoneLogin::loginVerifyResultSlot(QString result)
{
    if (result.isEmpty()) {
        toast(QStringLiteral("手机验证码已发送"));
        return;
    }
    countdown = 0;
    toast(result);
}

void PhoneLogin::onPhoneLoginBtnClicked()
{
    checkCompany(editionFromForm(), ui->lEditCompanyCode->text());
}

void PhoneLogin::loginComVerifyResultSlot(QString result)
{
    if (!companyMatchesEdition(result, QStringLiteral("该公司代码为上市公司代码，请选择企业版登录"))) {
        focusAfterCompanyRefusal(result, ui->lEditCompanyCode, ui->btnGroupType);
        return;
    }
    loginHttp->sendPhoneLogin(ui->lEditCompanyCode->text(), ui->lEditAccount->text(),
                              ui->lEditVerifyCode->text(), editionFromForm());
}

void PhoneLogin::loginResultSlot(QString result)
{
    if (platformSignInFailed(result)) {
        focusForCorrection(ui->lEditVerifyCode);
        return;
    }
    baseValues->phoneLoginType = editionFromForm();
    baseValues->autoLogin = ui->chkBoxAutoLogin->isChecked() ? QStringLiteral("2") : QString();
    baseValues->phoneCompanyCode = ui->lEditCompanyCode->text();
    baseValues->phoneTelephone = ui->lEditAccount->text();
    requestMeetingToken(baseValues->mobileCountryCode);
}

bool PhoneLogin::autoLoginChecked() const
{
    return ui->chkBoxAutoLogin->isChecked();
}

void PhoneLogin::saveSignInData(bool autoLogin)
{
    baseValues->phoneUserName = baseValues->userName;
    savePhoneLoginInfo(autoLogin);
}
