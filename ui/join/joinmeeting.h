#pragma once

#include "borderdialog.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <memory>

namespace Ui {
class JoinMeeting;
}
class ActivityApproveHttp;
class QTimer;
class TmMtgSummaryHttp;
class TmTokenHttp;
class WaitingSpinnerWidget;
class WeMeetManager;

// "加入会议": joins a meeting by its number, for a guest (from the start screen, also for a
// meeting link) or a signed-in user (from the home screen). The number field offers the
// last five meetings joined and always shows the number grouped. A guest first gets a
// meeting token and signs the SDK in (a meeting may want the guest's phone verified first);
// a signed-in user's join runs the admission checks. A completed join stores the history,
// the nickname and the two join settings.
class JoinMeeting : public BorderDialog {
    Q_OBJECT

public:
    // meetingNo pre-fills the number ("" for none); a non-empty nickname replaces the
    // remembered one.
    JoinMeeting(QString meetingNo, QString nickname, QWidget* parent = nullptr);
    ~JoinMeeting() override;

    // What the start screen does with a dialog that is already open when a meeting link
    // arrives: the link's number into the number field (through the edit rule) and, when
    // not empty, its name into the nickname field.
    void setMeetingNumber(const QString& meetingNo);
    void setNickname(const QString& nickname);

    // The number the edit rule last accepted, digits only.
    QString meetingNumber() const { return m_meetingNo; }
    QString nickname() const { return m_nickname; }
    // The history as shown in the drop-down, newest first.
    QVector<QJsonObject> historyList() const { return m_history; }
    WaitingSpinnerWidget* busyOverlay() const { return spinner; }
    // Null until the first join was asked of the SDK, and again after it completed.
    QTimer* waitTimer() const { return m_waitTimer; }

    static constexpr int WaitIntervalMs = 10000;
    static constexpr int MaxHistory = 5;
    static constexpr int MaxNicknameLength = 15;

    // A nickname that did not come through the keyboard (a meeting link's) as the nickname
    // field would have taken it typed: characters the field refuses are left out, and it
    // ends at the field's length. Empty when nothing of it is acceptable.
    static QString acceptableNickname(const QString& nickname);

signals:
    void joinMeetingFinishSignal();

public slots:
    void onCloseBtnClicked();
    void onJoinMeetingBtnClicked();
    void onMeetingNoCboBoxEditTextChanged(QString arg1);
    void clearMeetingHistory(QString link);
    void wmTokenResultSlot(QString result);
    void wmSDKInitializeCompleteSlot();
    void wmSDKInitializeFailedSlot(QString msg);
    void wmLoginCompleteSlot(QString result);
    void wmJoinMeetingSlot();
    void wmJoinMeetingCompleteSlot(QString result);
    void wmLeaveWaitingRoomCompleteSlot(QString result);
    void wmForcedLogoutCompleteSlot();
    void stopWaitingSlot();
    void meetingSummaryResultSlot(QString result);
    void activityApproveSlot(QString url, QString telephone, QString mobileCountryCode);
    void wmSdkInitSlot();
    void checkActivityApproveResultSlot(QString result);
    void linkJoinMeetingSlot();
    void wmSDKErrorSlot(QString msg);

private:
    void buildHistoryDropDown();
    QWidget* makeHistoryRow(const QJsonObject& entry);
    QWidget* makeClearRow();
    void sendGuestToken(const QString& telephone, const QString& mobileCountryCode);
    void signInToSdk();
    void askSdkLogin();
    void armWaitTimer();
    void discardWaitTimer();
    void recordSuccessfulJoin();
    void updateHistory();
    // Ends the dialog from the join's own ends, without the close button's bookkeeping.
    void finish();
    void toast(const QString& text);

    std::unique_ptr<Ui::JoinMeeting> ui;
    QVector<QJsonObject> m_history;
    QString m_meetingNo;
    QString m_nickname;
    QString m_linkTelephone;
    QString m_linkCountryCode;
    QTimer* m_waitTimer = nullptr;
    TmTokenHttp* tmTokenHttp = nullptr;
    TmMtgSummaryHttp* tmMtgSummaryHttp = nullptr;
    ActivityApproveHttp* activityApproveHttp = nullptr;
    WeMeetManager* weMeetManager = nullptr;
    WaitingSpinnerWidget* spinner = nullptr;

    // The edit rule's own state: the last number it accepted, and whether it is writing the
    // field itself (which changes the text again).
    QString m_acceptedNo;
    bool m_applyingEditRule = false;
    // The bridge's sign-in and join answers are this dialog's only when it asked for them.
    bool m_sdkLoginAsked = false;
    bool m_joinAsked = false;
    bool m_sdkInitAsked = false;
    bool m_closing = false;
};
