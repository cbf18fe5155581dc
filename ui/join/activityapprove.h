#pragma once

#include "borderdialog.h"

#include <QString>

#include <memory>

namespace Ui {
class ActivityApprove;
}
class ActivityApproveHttp;
class WaitingSpinnerWidget;

// "实名认证": the registration page or the commitment letter of an activity meeting as a
// QR code. The step is done on the phone; "加入会议" repeats the approval check and, when
// it passes, hands the join back to the opener through sendWmSdkInitSignal(). When the
// check asks for another step (the commitment once the registration is done), its page
// takes the QR code's place; a refusal no scan can mend is told in a notice.
class ActivityApprove : public BorderDialog {
    Q_OBJECT

public:
    // url: the page to scan (the record's activityShortUrl or signatureUrl); the other three
    // are what the repeated check is sent with.
    ActivityApprove(QString url, QString meetingId, QString telephone, QString mobileCountryCode,
                    QWidget* parent = nullptr);
    ~ActivityApprove() override;

    WaitingSpinnerWidget* busyOverlay() const { return spinner; }
    QString pageUrl() const { return m_url; }

signals:
    void sendWmSdkInitSignal();

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onReturnBtnClicked();
    void onJoinMeetingBtnClicked();
    void checkActivityApproveResultSlot(QString result);

private:
    std::unique_ptr<Ui::ActivityApprove> ui;
    ActivityApproveHttp* activityApproveHttp = nullptr;
    WaitingSpinnerWidget* spinner = nullptr;
    QString m_url;
    QString m_meetingId;
    QString m_telephone;
    QString m_mobileCountryCode;
};
