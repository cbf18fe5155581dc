#include "meetingwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MeetingWindow::MeetingWindow(const QString& appName, const QString& iconPath,
                             const QString& meetingCode, const QString& nickname, bool micOn,
                             bool cameraOn)
    : QWidget(nullptr), m_meetingCode(meetingCode), m_micOn(micOn), m_cameraOn(cameraOn)
{
    setObjectName("wtMeetingWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    const QString app = appName.isEmpty() ? QStringLiteral("会议") : appName;
    setWindowTitle(QStringLiteral("%1 - 会议号 %2").arg(app, meetingCode));
    if (!iconPath.isEmpty() && QFileInfo::exists(iconPath))
        setWindowIcon(QIcon(iconPath));
    resize(640, 420);

    m_pages = new QStackedWidget(this);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_pages);

    // Waiting room
    auto* waiting = new QWidget;
    auto* waitingLayout = new QVBoxLayout(waiting);
    auto* waitingCode = new QLabel(QStringLiteral("会议号：%1").arg(meetingCode));
    waitingCode->setObjectName("lblWaitingMeetingCode");
    auto* waitingText = new QLabel(QStringLiteral("请稍候，主持人即将邀请您入会"));
    waitingText->setObjectName("lblWaiting");
    waitingText->setAlignment(Qt::AlignCenter);
    auto* leaveWaiting = new QPushButton(QStringLiteral("离开等候室"));
    leaveWaiting->setObjectName("pBtnLeaveWaitingRoom");
    waitingLayout->addWidget(waitingCode);
    waitingLayout->addStretch();
    waitingLayout->addWidget(waitingText);
    waitingLayout->addStretch();
    waitingLayout->addWidget(leaveWaiting, 0, Qt::AlignRight);
    m_pages->addWidget(waiting);

    // Meeting
    auto* meeting = new QWidget;
    auto* meetingLayout = new QVBoxLayout(meeting);
    auto* code = new QLabel(QStringLiteral("会议号：%1").arg(meetingCode));
    code->setObjectName("lblMeetingCode");
    auto* name = new QLabel(QStringLiteral("昵称：%1").arg(nickname));
    name->setObjectName("lblNickname");
    m_micLabel = new QLabel;
    m_micLabel->setObjectName("lblMic");
    m_cameraLabel = new QLabel;
    m_cameraLabel->setObjectName("lblCamera");
    auto* video = new QLabel;
    video->setObjectName("lblVideo");
    video->setAlignment(Qt::AlignCenter);
    video->setMinimumHeight(200);
    video->setText(nickname);
    meetingLayout->addWidget(code);
    meetingLayout->addWidget(name);
    meetingLayout->addWidget(video, 1);
    meetingLayout->addWidget(m_micLabel);
    meetingLayout->addWidget(m_cameraLabel);

    auto* buttons = new QHBoxLayout;
    m_micButton = new QPushButton;
    m_micButton->setObjectName("pBtnMic");
    m_cameraButton = new QPushButton;
    m_cameraButton->setObjectName("pBtnCamera");
    auto* invite = new QPushButton(QStringLiteral("邀请"));
    invite->setObjectName("pBtnInvite");
    auto* info = new QPushButton(QStringLiteral("会议信息"));
    info->setObjectName("pBtnMeetingInfo");
    auto* leave = new QPushButton(QStringLiteral("离开会议"));
    leave->setObjectName("pBtnLeave");
    buttons->addWidget(m_micButton);
    buttons->addWidget(m_cameraButton);
    buttons->addStretch();
    buttons->addWidget(invite);
    buttons->addWidget(info);
    buttons->addWidget(leave);
    meetingLayout->addLayout(buttons);
    m_pages->addWidget(meeting);
    updateDeviceLabels();

    connect(leaveWaiting, &QPushButton::clicked, this, &MeetingWindow::leaveRequested);
    connect(leave, &QPushButton::clicked, this, &MeetingWindow::leaveRequested);
    connect(invite, &QPushButton::clicked, this, &MeetingWindow::inviteRequested);
    connect(info, &QPushButton::clicked, this, &MeetingWindow::meetingInfoRequested);
    connect(m_micButton, &QPushButton::clicked, this, [this] {
        m_micOn = !m_micOn;
        updateDeviceLabels();
    });
    connect(m_cameraButton, &QPushButton::clicked, this, [this] {
        m_cameraOn = !m_cameraOn;
        updateDeviceLabels();
    });
}

void MeetingWindow::showWaitingRoom()
{
    m_pages->setCurrentIndex(0);
}

void MeetingWindow::showMeeting()
{
    m_pages->setCurrentIndex(1);
}

bool MeetingWindow::inWaitingRoom() const
{
    return m_pages->currentIndex() == 0;
}

void MeetingWindow::dismiss()
{
    m_dismissed = true;
    // Hidden and deleted rather than closed: the engine ending a meeting must not count as
    // the user closing the program's last window, which would make Qt end the client (whose
    // main window does not count) instead of letting it show the home or start screen.
    hide();
    deleteLater();
}

void MeetingWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window by hand leaves the meeting, like the leave button.
    if (!m_dismissed) {
        m_dismissed = true;
        emit leaveRequested();
    }
    event->accept();
}

void MeetingWindow::updateDeviceLabels()
{
    m_micLabel->setText(m_micOn ? QStringLiteral("麦克风：开") : QStringLiteral("麦克风：关"));
    m_cameraLabel->setText(m_cameraOn ? QStringLiteral("摄像头：开") : QStringLiteral("摄像头：关"));
    m_micButton->setText(m_micOn ? QStringLiteral("静音") : QStringLiteral("解除静音"));
    m_cameraButton->setText(m_cameraOn ? QStringLiteral("关闭视频") : QStringLiteral("开启视频"));
}
