#pragma once

#include "signinscreen.h"

#include <QString>

#include <memory>

namespace Ui {
class PhoneNumberPatch;
}
class PhoneVerifyForm;
class TmPhoneVerifyHttp;

// "人员信息维护": a signed-in account that the meeting service knows no phone number for
// adds one and verifies it with an SMS code; the meeting token is then asked for again with
// the code and the sign-in completes as every sign-in does (SDK sign-in, home screen).
class PhoneNumberPatch : public SignInScreen {
    Q_OBJECT

public:
    // How the sign-in data is kept once the sign-in completes: 0 account sign-in without
    // automatic sign-in, 1 account with it, 2 phone with it, 3 WeChat with it.
    explicit PhoneNumberPatch(int signInKind, QWidget* parent = nullptr);
    ~PhoneNumberPatch() override;

    int signInKind() const { return m_signInKind; }
    PhoneVerifyForm* phoneForm() const { return form; }

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onReturnBtnClicked();
    void onComfirmBtnClicked();
    void onVerifyCodeBtnClicked();
    void comfirmBtnEnabledStatusSlot();
    void tmPhoneVerifyResultSlot(QString result);
    void tmTokenResultSlot(QString result);
    void verifyCodeTimeoutSlot();

protected:
    bool autoLoginChecked() const override;
    void saveSignInData(bool autoLogin) override;
    void meetingTokenFailed(const QString& result) override;

private:
    void backToAccountSignIn();

    std::unique_ptr<Ui::PhoneNumberPatch> ui;
    PhoneVerifyForm* form = nullptr;
    TmPhoneVerifyHttp* tmPhoneVerifyHttp = nullptr;
    int m_signInKind = 0;
};
