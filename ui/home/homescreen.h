#pragma once

#include "borderdialog.h"

#include <QJsonArray>
#include <QString>

#include <memory>

class ActMtgDetailHttp;
class ActivityApproveHttp;
class QTimer;
class TmMtgQueryHttp;
class TmMtgSummaryHttp;
class WaitingSpinnerWidget;

namespace Ui {
class HomeScreen;
}

// The main window of a signed-in user: the four meeting actions, the account button and the
// meeting list grouped by day. Every meeting action of a signed-in user starts here. The
// screen deletes itself when a meeting is joined, on sign-out (asked for or forced) and when
// it is closed; a new one is made when the user comes back from a meeting.
class HomeScreen : public BorderDialog {
    Q_OBJECT

public:
    explicit HomeScreen(QWidget* parent = nullptr);
    ~HomeScreen() override;

    // Replaces the content of the list with headers and rows for meetings (a non-empty
    // array of the meeting query), in the service's order.
    void buildMeetingList(QJsonArray meetings);

signals:
    void uiLoadedFinishSignal();
    // The activity approval (registration or commitment letter) must be completed first;
    // url is the page the approval screen shows as a QR code.
    void activityApproveRequiredSignal(QString url);

public slots:
    void onMinBtnClicked();
    void onCloseBtnClicked();
    void onJoinBtnClicked();
    void onCreateBtnClicked();
    void onQuickBtnClicked();
    void onCastBtnClicked();
    void onSetBtnClicked();
    void uiLoadedFinishSlot();
    void tmMtgQueryResultSlot(QString result);
    void tmMtgCreateResultSlot(QString result);
    void tmMtgDeleteResultSlot(QString result);
    void tmMtgUpdatedSlot();
    void showShareMeetingSlot(QString result);
    void mtgInviteSlot(QString meetingNo);
    void mtgChangeSlot(QString meetingNo);
    void mtgActChangeSlot(QString meetingId);
    void mtgCloseSlot(QString meetingId);
    void joinMeetingSlot(QString meetingNo);
    void closeDialogSlot();
    void stopWaitingSlot();
    void appLogoutSlot();
    void wmForcedLogoutCompleteSlot();
    void meetingSummaryResultSlot(QString result);
    void checkActivityApproveResultSlot(QString result);
    void actMtgDetailResultSlot(QString result);
    void linkJoinMeetingSlot();
    void quickMeetingSlot();
    void showDifferentAccountLoginMsgSlot();
    void activityApproveOkSlot();
    void directJoinMeetingSlot();
    // The SDK's answer to a join started here: "" hands over to the meeting, a message
    // keeps the screen.
    void wmJoinMeetingCompleteSlot(QString result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadMeetingList();
    void showMeetings(const QJsonArray& meetings);
    void runLinkCheck();
    void startWaiting(const QString& tips);
    void toast(const QString& text);
    void openActivityApprove(const QString& url);
    void endScreen();

    std::unique_ptr<Ui::HomeScreen> ui;
    TmMtgQueryHttp* m_mtgQueryHttp = nullptr;
    TmMtgSummaryHttp* m_mtgSummaryHttp = nullptr;
    ActivityApproveHttp* m_activityApproveHttp = nullptr;
    ActMtgDetailHttp* m_actMtgDetailHttp = nullptr;
    WaitingSpinnerWidget* m_spinner = nullptr;
    QString m_pendingMeetingNo;
    // Ends the busy state when an answer never comes (a join the SDK does not report, a
    // reply that carries nothing to act on), since the overlay disables the whole screen.
    QTimer* m_waitGuard = nullptr;
};
