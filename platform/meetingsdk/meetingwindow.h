#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

// The engine's meeting window: the waiting room while the host has not admitted the user,
// then the meeting itself. Closing it counts as leaving.
class MeetingWindow : public QWidget {
    Q_OBJECT

public:
    MeetingWindow(const QString& appName, const QString& iconPath, const QString& meetingCode,
                  const QString& nickname, bool micOn, bool cameraOn);

    void showWaitingRoom();
    void showMeeting();
    bool inWaitingRoom() const;
    // Ends the window without reporting a leave (the engine decided it).
    void dismiss();

signals:
    void leaveRequested();
    void inviteRequested();
    void meetingInfoRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateDeviceLabels();

    QString m_meetingCode;
    bool m_micOn;
    bool m_cameraOn;
    bool m_dismissed = false;
    QStackedWidget* m_pages;
    QLabel* m_micLabel;
    QLabel* m_cameraLabel;
    QPushButton* m_micButton;
    QPushButton* m_cameraButton;
};
