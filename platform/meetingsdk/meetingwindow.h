#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "meetingparticipant.h"

class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class ParticipantsPanel;
class VideoGrid;
class VideoTile;

// The engine's meeting window: the waiting room while the host has not admitted the user,
// then the meeting itself: the video tiles, the participant list and the toolbar. The
// engine pushes pictures and state in; the window reports what the user asked for. Closing
// it counts as leaving.
class MeetingWindow : public QWidget {
    Q_OBJECT

public:
    MeetingWindow(const QString& appName, const QString& iconPath, const QString& meetingCode,
                  const QString& nickname, bool micOn, bool cameraOn, const QString& selfId = QString());

    void showWaitingRoom();
    void showMeeting();
    bool inWaitingRoom() const;
    // Ends the window without reporting a leave (the engine decided it).
    void dismiss();

    // Everyone in the meeting, the user included (marked `self`); the user's own tile is
    // always there, even before the first list arrives.
    void setParticipants(const QList<MeetingParticipant>& participants);
    void setWaitingList(const QList<MeetingParticipant>& waiting);
    void setLocalFrame(const QImage& frame);
    void setRemoteFrame(const QString& id, bool screen, const QImage& frame);
    // The participant whose screen is shown large; empty when nobody shares.
    void setScreenShare(const QString& id);
    void setHost(bool host);
    void setMicOn(bool on);
    void setCameraOn(bool on);
    void setSharing(bool on);
    // A banner over the video (a device is missing, the connection is being restored...).
    // An empty text takes it away.
    void showNotice(const QString& text);
    // The meeting cannot go on: the reason over the video and only a way to close.
    void showFailure(const QString& text);

signals:
    void leaveRequested();
    void inviteRequested();
    void meetingInfoRequested();
    void micToggled(bool on);
    void cameraToggled(bool on);
    void screenShareToggled(bool on);
    void participantsToggled(bool shown);
    void settingsRequested();
    void endForAllRequested();
    void admitRequested(const QString& id);
    void closedAfterFailure();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateDeviceLabels();
    void updateParticipantsButton();
    void relayout();
    void confirmEndForAll();
    void finish();

    QString m_meetingCode;
    QString m_nickname;
    QString m_selfId;
    bool m_micOn;
    bool m_cameraOn;
    bool m_sharing = false;
    bool m_host = false;
    bool m_dismissed = false;
    bool m_failed = false;
    QString m_sharerId;
    QList<MeetingParticipant> m_participants;
    QHash<QString, VideoTile*> m_remoteTiles;
    QStackedWidget* m_pages;
    QLabel* m_micLabel;
    QLabel* m_cameraLabel;
    QPushButton* m_micButton;
    QPushButton* m_cameraButton;
    QPushButton* m_shareButton;
    QPushButton* m_participantsButton;
    QPushButton* m_endButton;
    QWidget* m_toolbar;
    QWidget* m_notice;
    QLabel* m_noticeLabel;
    QWidget* m_failure;
    QLabel* m_failureLabel;
    VideoGrid* m_grid;
    VideoTile* m_selfTile;
    VideoTile* m_screenTile;
    ParticipantsPanel* m_panel;
    QPointer<QMessageBox> m_endConfirm;
};
