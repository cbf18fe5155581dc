#pragma once

#include "signinscreen.h"

#include <QString>

#include <memory>

namespace Ui {
class PhoneLogin;
}
class LoginHttp;
class LoginVerifyHttp;
class QTimer;

// Sign-in with company code, mobile number and an SMS code. The only sign-in of the
// financial edition; the other editions may use it as well.
class PhoneLogin : public SignInScreen {
    Q_OBJECT

public:
    // edition: "1", "2" or "3", the edition to preselect.
    PhoneLogin(QString edition, QWidget* parent = nullptr);
    ~PhoneLogin() override;

    // Seconds left before a new SMS code may be requested; 0 when idle.
    int countdownSeconds() const { return countdown; }

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onReturnBtnClicked();
    void onPhoneLoginBtnClicked();
    void onAccountLoginBtnClicked();
    void onQRCodeBtnClicked();
    void onVerifyCodeBtnClicked();
    void onEnterpriseRdoBtnToggled(bool checked);
    void onRegulatoryRdoBtnToggled(bool checked);
    void onFinancialRdoBtnToggled(bool checked);
    void openUrl(QString link);
    void comfirmBtnEnabledStatusSlot();
    void loginResultSlot(QString result);
    void loginVerifyResultSlot(QString result);
    void loginComVerifyResultSlot(QString result);
    void verifyCodeTimeoutSlot();

protected:
    bool autoLoginChecked() const override;
    void saveSignInData(bool autoLogin) override;

private:
    int editionFromForm() const;

    std::unique_ptr<Ui::PhoneLogin> ui;
    LoginHttp* loginHttp = nullptr;
    LoginVerifyHttp* loginVerifyHttp = nullptr;
    QTimer* verifyTimer = nullptr;
    int countdown = 0;
};
