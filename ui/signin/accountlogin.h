#pragma once

#include "signinscreen.h"

#include <QString>

#include <memory>

namespace Ui {
class AccountLogin;
}
class LoginHttp;

// Sign-in with company code, account and password. The company code must belong to the
// chosen edition; the financial edition signs in by phone, so choosing it switches to the
// phone screen.
class AccountLogin : public SignInScreen {
    Q_OBJECT

public:
    // edition: "1", "2" or "3", the edition to preselect.
    AccountLogin(QString edition, QWidget* parent = nullptr);
    ~AccountLogin() override;

    // Single sign-on for a user another application of the platform has signed in.
    void ssoLogin(QString companyCode, QString userId, QString ticket = QString());

signals:
    void uiLoadedFinishSignal();

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onReturnBtnClicked();
    void onPhoneLoginBtnClicked();
    void onQRCodeBtnClicked();
    void onAccountLoginBtnClicked();
    void onEnterpriseRdoBtnToggled(bool checked);
    void onRegulatoryRdoBtnToggled(bool checked);
    void onFinancialRdoBtnToggled(bool checked);
    void onAutoLoginChkBoxStateChanged(int arg1);
    void onRemberPwdChkBoxStateChanged(int arg1);
    void onLinkActivated(QString link);
    void comfirmBtnEnabledStatusSlot();
    void loginComVerifyResultSlot(QString result);
    void loginResultSlot(QString result);
    void uiLoadedFinishSlot();

protected:
    bool autoLoginChecked() const override;
    void saveSignInData(bool autoLogin) override;
    bool phoneNumberMissing(bool autoLogin) override;

private:
    int editionFromForm() const;

    std::unique_ptr<Ui::AccountLogin> ui;
    LoginHttp* loginHttp = nullptr;
};
