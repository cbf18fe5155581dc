#pragma once

#include <QMainWindow>
#include <QMap>
#include <QString>

class Navigator;
class QTimer;
class TwoBtnDlg;
class ZQMeetingServer;

// The invisible window that lives for the whole run and owns what belongs to the session:
// the service-token refresh, the navigator that opens the screens, the reactions to the meeting SDK's
// meeting, waiting-room, sign-out and invitation events, and what a meeting link handed
// over by a second launch does.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The refresh interval for a token lifetime in seconds: five minutes before expiry;
    // for a lifetime of five minutes or less, half of it, and never under 30 s.
    static int refreshIntervalMs(int expiresIn);

    // The refresh timer, or null when there was no token at start-up.
    QTimer* refreshTimer() const { return m_refreshTimer; }

    // The invitation text from the meeting SDK's share description: a signed-in user
    // invites under the description's host name, a guest under the nickname of the join.
    // Empty when the description is not JSON.
    QString buildShareInviteText(QString jsonInfo);

signals:
    void closeShareMeetingSignal();
    void forcedLogoutSignal();

public slots:
    void wmShareToMeetingCompleteSlot(QString jsonInfo);
    void wmLeaveMeetingCompleteSlot(QString result);
    void wmLeaveWaitingRoomCompleteSlot(QString result);
    void wmForcedLogoutCompleteSlot();
    void wmLogoutCompleteSlot();
    void closeSelfSlot();
    void receiveAppParameterSlot(QString appParameter);
    void showDifferentAccountLoginMsgSlot();
    void showJoinNewMeetingMsgSlot();
    void showJoiningMeetingMsgSlot();
    void refreshServiceTokenSlot();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showSplashSelect();
    // A meeting or waiting room that ended for a reason (not the user's leave): a notice
    // in plain words once the next screen is up.
    void tellWhyMeetingEnded(const QString& result);
    // exec() of a notice or question, centred on the primary screen.
    int execCentred(TwoBtnDlg& dlg);

    // The newest link that asks to leave the meeting for another one: what "确定" joins.
    QMap<QString, QString> m_newMeetingLink;

    QTimer* m_refreshTimer = nullptr;
    Navigator* m_navigator = nullptr; // opens every screen of the run
};

// The process-wide connections of start-up: links handed over by a second launch, and the
// SDK bridge's meeting, waiting-room, sign-out and invitation events, to the main window.
void connectSessionEvents(ZQMeetingServer* server, MainWindow* window);
