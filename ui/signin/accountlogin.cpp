#include "accountlogin.h"

#include "ui_accountlogin.h"

#include "basefunctions.h"
#include "logincomverifyhttp.h"
#include "loginhttp.h"
#include "navigator.h"
#include "signinform.h"
#include "waitingspinnerwidget.h"

#include <QIcon>

AccountLogin::AccountLogin(QString edition, QWidget* parent)
    : SignInScreen(parent), ui(std::make_unique<Ui::AccountLogin>())
{
    prepareWindow();

    ui->setupUi(this);
    SignInForm::styleFormHead(ui.get());
    SignInForm::setRole(ui->lEditPassword, "normalQLineEdit");
    SignInForm::setRole(ui->pBtnAccountLogin, "defaultQPushButton");
    SignInForm::setRole(ui->pBtnPhoneLogin, "iconPushButton");
    ui->pBtnPhoneLogin->setIcon(QIcon(QStringLiteral(":/image/images/phone.png")));
    ui->pBtnPhoneLogin->setIconSize(QSize(10, 14));
    SignInForm::styleFormFoot(ui.get(), this);

    loadLoginInfo();

    SignInForm::preselectEdition(ui->btnGroupType, edition);

    if (edition.toInt() == baseValues->loginType) {
        if (QAbstractButton* remembered = ui->btnGroupType->button(baseValues->loginType))
            remembered->setChecked(true);
        const bool remember =
            baseValues->rememberPassword.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        if (remember) {
            ui->lEditCompanyCode->setText(baseValues->loginCompanyCode);
            ui->lEditAccount->setText(baseValues->loginUserName);
            ui->lEditPassword->setText(decodeSavedPassword(baseValues->loginPassword));
        }
        ui->chkBoxRemberPwd->setChecked(remember);
        ui->chkBoxAutoLogin->setChecked(baseValues->autoLogin == QLatin1String("1"));
    } else {
        ui->lEditCompanyCode->clear();
        ui->lEditAccount->clear();
        ui->lEditPassword->clear();
        ui->chkBoxRemberPwd->setChecked(false);
        ui->chkBoxAutoLogin->setChecked(false);
    }

    comfirmBtnEnabledStatusSlot();

    connect(ui->pBtnMin, &QPushButton::clicked, this, &AccountLogin::onMinBtnClicked);
    connect(ui->pBtnClose, &QPushButton::clicked, this, &AccountLogin::onCloseBtnClicked);
    connect(ui->pBtnReturn, &QPushButton::clicked, this, &AccountLogin::onReturnBtnClicked);
    connect(ui->pBtnPhoneLogin, &QPushButton::clicked, this, &AccountLogin::onPhoneLoginBtnClicked);
    connect(ui->pBtnQRCode, &QPushButton::clicked, this, &AccountLogin::onQRCodeBtnClicked);
    connect(ui->pBtnAccountLogin, &QPushButton::clicked, this, &AccountLogin::onAccountLoginBtnClicked);
    connect(ui->rdoBtnEnterprise, &QRadioButton::toggled, this, &AccountLogin::onEnterpriseRdoBtnToggled);
    connect(ui->rdoBtnRegulatory, &QRadioButton::toggled, this, &AccountLogin::onRegulatoryRdoBtnToggled);
    connect(ui->rdoBtnFinancial, &QRadioButton::toggled, this, &AccountLogin::onFinancialRdoBtnToggled);
    connect(ui->chkBoxAutoLogin, &QCheckBox::stateChanged, this,
            &AccountLogin::onAutoLoginChkBoxStateChanged);
    connect(ui->chkBoxRemberPwd, &QCheckBox::stateChanged, this,
            &AccountLogin::onRemberPwdChkBoxStateChanged);
    connect(ui->lblRight, &QLabel::linkActivated, this, &AccountLogin::onLinkActivated);
    for (QLineEdit* edit : {ui->lEditCompanyCode, ui->lEditAccount, ui->lEditPassword})
        connect(edit, &QLineEdit::textChanged, this, &AccountLogin::comfirmBtnEnabledStatusSlot);

    loginHttp = new LoginHttp(this);
    connect(loginHttp, &LoginHttp::sendLoginResultSignal, this, &AccountLogin::loginResultSlot);
    comVerifyHttp = new LoginComVerifyHttp(this);
    connect(comVerifyHttp, &LoginComVerifyHttp::sendComVerifyResultSignal, this,
            &AccountLogin::loginComVerifyResultSlot);

    connect(this, &AccountLogin::uiLoadedFinishSignal, this, &AccountLogin::uiLoadedFinishSlot,
            Qt::QueuedConnection);
    emit uiLoadedFinishSignal();
}

AccountLogin::~AccountLogin() = default;

int AccountLogin::editionFromForm() const
{
    if (ui->rdoBtnFinancial->isChecked())
        return SignInForm::Financial;
    if (ui->rdoBtnRegulatory->isChecked())
        return SignInForm::Regulatory;
    if (ui->rdoBtnEnterprise->isChecked())
        return SignInForm::Enterprise;
    return SignInForm::NoEdition;
}

void AccountLogin::ssoLogin(QString companyCode, QString userId, QString ticket)
{
    // Another person than the remembered one signs in on this computer: the remembered
    // automatic sign-in must not bring the earlier person back at the next start.
    const bool sameAccount =
        companyCode == baseValues->loginCompanyCode && userId == baseValues->loginUserName;
    if (!sameAccount) {
        ui->chkBoxAutoLogin->setChecked(false);
        baseValues->autoLogin.clear();
        ui->lEditCompanyCode->setText(companyCode);
        ui->lEditAccount->setText(userId);
        ui->lEditPassword->clear();
    }
    // Anyone can hand the client a link: without the credential the platform issued for it
    // the link only fills in the account, and the person signs in themselves.
    if (ticket.isEmpty()) {
        qDebug().noquote() << "sign-in link without a credential: the account is filled in";
        ui->lEditPassword->setFocus();
        return;
    }
    loginHttp->sendSimulateLogin(companyCode, userId, ticket);
    spinner->setTips(QStringLiteral("正在登录帐号..."));
    spinner->start();
}

void AccountLogin::onMinBtnClicked()
{
    showMinimized();
}

void AccountLogin::onCloseBtnClicked()
{
    closeScreen();
}

void AccountLogin::onReturnBtnClicked()
{
    openStartScreen();
}

void AccountLogin::onPhoneLoginBtnClicked()
{
    replaceBy(Navigator::instance()->phoneLogin(QString::number(ui->btnGroupType->checkedId())));
}

void AccountLogin::onQRCodeBtnClicked()
{
    openQrCodeScreen(QStringLiteral("AccountLogin"));
}

void AccountLogin::onAccountLoginBtnClicked()
{
    checkCompany(editionFromForm(), ui->lEditCompanyCode->text());
}

void AccountLogin::onEnterpriseRdoBtnToggled(bool checked)
{
    if (checked)
        ui->lEditCompanyCode->setPlaceholderText(QStringLiteral("请输入公司代码"));
}

void AccountLogin::onRegulatoryRdoBtnToggled(bool checked)
{
    if (checked)
        ui->lEditCompanyCode->setPlaceholderText(QStringLiteral("请输入部署的证监局代码"));
}

void AccountLogin::onFinancialRdoBtnToggled(bool checked)
{
    if (checked)
        replaceBy(Navigator::instance()->phoneLogin(QStringLiteral("3")));
}

void AccountLogin::onAutoLoginChkBoxStateChanged(int arg1)
{
    if (arg1 == Qt::Checked)
        ui->chkBoxRemberPwd->setChecked(true);
}

void AccountLogin::onRemberPwdChkBoxStateChanged(int arg1)
{
    if (arg1 == Qt::Unchecked)
        ui->chkBoxAutoLogin->setChecked(false);
}

void AccountLogin::onLinkActivated(QString link)
{
    openAgreementDocument(link);
}

void AccountLogin::comfirmBtnEnabledStatusSlot()
{
    ui->pBtnAccountLogin->setEnabled(!ui->lEditCompanyCode->text().isEmpty() &&
                                     !ui->lEditAccount->text().isEmpty() &&
                                     !ui->lEditPassword->text().isEmpty());
}

void AccountLogin::loginComVerifyResultSlot(QString result)
{
    if (!companyMatchesEdition(result, QStringLiteral("该公司代码为上市公司，请选择企业版登录"))) {
        focusAfterCompanyRefusal(result, ui->lEditCompanyCode, ui->btnGroupType);
        return;
    }
    loginHttp->sendAccountLogin(ui->lEditCompanyCode->text(), ui->lEditAccount->text(),
                                ui->lEditPassword->text(), editionFromForm());
}

void AccountLogin::loginResultSlot(QString result)
{
    if (platformSignInFailed(result)) {
        focusForCorrection(ui->lEditPassword);
        return;
    }
    baseValues->loginType = editionFromForm();
    baseValues->autoLogin = ui->chkBoxAutoLogin->isChecked() ? QStringLiteral("1") : QString();
    baseValues->rememberPassword =
        ui->chkBoxRemberPwd->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    baseValues->loginCompanyCode = ui->lEditCompanyCode->text();
    baseValues->loginUserName = ui->lEditAccount->text();
    baseValues->loginPassword = encodeSavedPassword(ui->lEditPassword->text());
    requestMeetingToken(baseValues->mobileCountryCode);
}

void AccountLogin::uiLoadedFinishSlot()
{
    if (!baseValues->linkCompanyCode.isEmpty() && !baseValues->linkUserName.isEmpty()) {
        // The link-info file asks for one single sign-on; a later sign-in screen of this run
        // (after a sign-out, say) must not sign that user in again.
        const QString companyCode = baseValues->linkCompanyCode;
        const QString userId = baseValues->linkUserName;
        const QString ticket = baseValues->linkTicket;
        baseValues->linkCompanyCode.clear();
        baseValues->linkUserName.clear();
        baseValues->linkTicket.clear();
        ssoLogin(companyCode, userId, ticket);
    } else if (baseValues->autoLogin == QLatin1String("1")) {
        onAccountLoginBtnClicked();
    }
}

bool AccountLogin::autoLoginChecked() const
{
    return ui->chkBoxAutoLogin->isChecked();
}

void AccountLogin::saveSignInData(bool autoLogin)
{
    saveAccountLoginInfo(autoLogin);
}

bool AccountLogin::phoneNumberMissing(bool autoLogin)
{
    // The account has no phone number yet: the phone-number screen adds one and completes
    // the sign-in.
    spinner->stop();
    replaceBy(Navigator::instance()->phoneNumberPatch(autoLogin ? 1 : 0));
    return true;
}
