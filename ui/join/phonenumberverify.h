#pragma once

#include "borderdialog.h"

#include <QString>

#include <memory>

namespace Ui {
class PhoneNumberVerify;
}
class ActivityApproveHttp;
class PhoneVerifyForm;
class TmPhoneVerifyHttp;
class TmTokenHttp;
class WaitingSpinnerWidget;

// "手机号码验证": a guest whose meeting wants a verified phone number types it, receives
// an SMS code and confirms; the meeting token is asked for again with the code, then the
// meeting's approval check runs for that number. The join dialog that opened the screen
// continues through the two signals; the screen closes itself then.
class PhoneNumberVerify : public BorderDialog {
    Q_OBJECT

public:
    // telephone and mobileCountryCode pre-fill the editor (a meeting link may carry them);
    // the country code may start with "+", an empty one means 86.
    PhoneNumberVerify(QString meetingNo, QString nickname, QString telephone, QString mobileCountryCode,
                      QWidget* parent = nullptr);
    ~PhoneNumberVerify() override;

    WaitingSpinnerWidget* busyOverlay() const { return spinner; }
    PhoneVerifyForm* phoneForm() const { return form; }

signals:
    // Admitted: the join dialog signs the SDK in and joins.
    void sendWmSdkInitSignal();
    // The activity's registration or commitment is still open: the join dialog shows url.
    void sendActivityApproveSignal(QString url, QString telephone, QString mobileCountryCode);

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onReturnBtnClicked();
    void onVerifyCodeBtnClicked();
    void onComfirmBtnClicked();
    void onLinkActivated(QString link);
    void verifyCodeTimeoutSlot();
    void checkActivityApproveResultSlot(QString result);
    void comfirmBtnEnabledStatusSlot();
    void tmPhoneVerifyResultSlot(QString result);
    void tmTokenResultSlot(QString result);
    void stopWaitingSlot();

private:
    std::unique_ptr<Ui::PhoneNumberVerify> ui;
    PhoneVerifyForm* form = nullptr;
    WaitingSpinnerWidget* spinner = nullptr;
    TmPhoneVerifyHttp* tmPhoneVerifyHttp = nullptr;
    TmTokenHttp* tmTokenHttp = nullptr;
    ActivityApproveHttp* activityApproveHttp = nullptr;
    QString m_meetingNo;
    QString m_nickname;
    // The number and country code the approval was asked for.
    QString m_checkedTelephone;
    QString m_checkedCountryCode;
};
