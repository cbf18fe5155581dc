/*
 * Builds and runs the window of one meeting: a waiting page and a meeting page in one stack, with
 * video tiles, toolbar, participants panel, notice bar and failure message. State comes in through
 * the setters, which store it and refresh the widgets from it; user actions go out as signals and
 * the meeting itself is handled elsewhere. Each change of the participant list or of the sharer
 * ends in relayout(), which hands the grid its tiles anew. The window goes away through dismiss()
 * or closeEvent(), and m_dismissed keeps the two from both reporting the end.
 */
#include "meetingwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "participantspanel.h"
#include "videotile.h"

namespace {

// The selectors match the object names set in the constructor and in confirmEndForAll(), so
// renaming a widget silently drops its look. The text is read with fromLatin1(), so a character
// outside ASCII typed here would come out garbled.
const char* const kStyle = R"(
#wtMeetingWindow, #wtMeetingWindow QWidget#wtMeetingPage, #wtMeetingWindow QWidget#wtWaitingPage {
    background: #16181d; color: #e6e8eb; }
#wtMeetingWindow QLabel { color: #e6e8eb; }
#wtMeetingWindow QLabel#lblMic, #wtMeetingWindow QLabel#lblCamera, #wtMeetingWindow QLabel#lblNickname {
    color: #9aa0a8; }
#wtMeetingWindow QLabel#lblWaiting { font-size: 18px; }
#wtMeetingWindow QWidget#wtToolbar { background: #1e2127; border-top: 1px solid #2c3038; }
#wtMeetingWindow QPushButton { background: #2a2e36; color: #e6e8eb; border: none; border-radius: 6px;
    padding: 7px 12px; }
#wtMeetingWindow QPushButton:hover { background: #363b45; }
#wtMeetingWindow QPushButton:checked { background: #2f5fa8; }
#wtMeetingWindow QPushButton:disabled { color: #666b73; }
#wtMeetingWindow QPushButton#pBtnLeave, #wtMeetingWindow QPushButton#pBtnEndMeeting,
#wtMeetingWindow QPushButton#pBtnLeaveWaitingRoom { background: #c8323a; }
#wtMeetingWindow QPushButton#pBtnLeave:hover, #wtMeetingWindow QPushButton#pBtnEndMeeting:hover { background: #dc434b; }
#wtMeetingWindow QWidget#wtNotice { background: #5a4a1c; }
#wtMeetingWindow QPushButton#pBtnCloseNotice { background: transparent; padding: 2px 8px; }
#wtMeetingWindow QWidget#wtFailure { background: rgba(20, 22, 26, 235); border: 1px solid #c8323a;
    border-radius: 8px; }
#wtMeetingWindow QLabel#lblFailure { font-size: 16px; }
#wtMeetingWindow QWidget#wtParticipantsPanel, #wtMeetingWindow QWidget#wtParticipantsContent {
    background: #1b1e23; }
#wtMeetingWindow QLabel[heading="true"] { color: #9aa0a8; font-weight: bold; padding-top: 6px; }
#wtMeetingWindow QLabel[muted="true"] { color: #e5646a; }
#wtMeetingWindow QPushButton#pBtnAdmit { background: #2f5fa8; padding: 3px 10px; }
)";

// The button has no parent yet; the layout it is added to gives it one, and with that an owner. A
// button that is never added to a layout would leak.
QPushButton* toolButton(const QString& name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Every widget is created before the first refresh, and the signals are connected last. The pages
// must be added in this order, because the rest of the class addresses them by index: 0 is the
// waiting room, 1 the meeting. As the first page added, the waiting room is also the one shown at
// the start.
MeetingWindow::MeetingWindow(const QString& appName, const QString& iconPath, const QString& meetingCode,
                             const QString& nickname, bool micOn, bool cameraOn, const QString& selfId)
    : QWidget(nullptr), m_meetingCode(meetingCode), m_nickname(nickname), m_selfId(selfId), m_micOn(micOn),
      m_cameraOn(cameraOn)
{
    setObjectName("wtMeetingWindow");
    // An accepted close deletes the window, so whoever holds a plain pointer to it must let go
    // once the closing signal arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    // A subclass of QWidget does not paint a style sheet background by itself; without this the
    // dark background of the window would be missing.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    const QString app = appName.isEmpty() ? QStringLiteral("会议") : appName;
    // Both values go into one arg() call, so a "%2" inside the app name is not taken for a
    // placeholder. With an empty app name and code 123 the title reads "会议 - 会议号 123".
    setWindowTitle(QStringLiteral("%1 - 会议号 %2").arg(app, meetingCode));
    if (!iconPath.isEmpty() && QFileInfo::exists(iconPath))
        setWindowIcon(QIcon(iconPath));
    setMinimumSize(860, 520);
    resize(1100, 700);

    m_pages = new QStackedWidget(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_pages);

    // Waiting room
    auto* waiting = new QWidget;
    waiting->setObjectName("wtWaitingPage");
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->setContentsMargins(16, 16, 16, 16);
    auto* waitingCode = new QLabel(QStringLiteral("会议号：%1").arg(meetingCode));
    waitingCode->setObjectName("lblWaitingMeetingCode");
    auto* waitingText = new QLabel(QStringLiteral("请稍候，主持人即将邀请您入会"));
    waitingText->setObjectName("lblWaiting");
    waitingText->setAlignment(Qt::AlignCenter);
    auto* leaveWaiting = toolButton("pBtnLeaveWaitingRoom", QStringLiteral("离开等候室"));
    waitingLayout->addWidget(waitingCode);
    waitingLayout->addStretch();
    waitingLayout->addWidget(waitingText);
    waitingLayout->addStretch();
    waitingLayout->addWidget(leaveWaiting, 0, Qt::AlignRight);
    m_pages->addWidget(waiting);

    // Meeting
    auto* meeting = new QWidget;
    meeting->setObjectName("wtMeetingPage");
    auto* meetingLayout = new QVBoxLayout(meeting);
    meetingLayout->setContentsMargins(0, 0, 0, 0);
    meetingLayout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 6, 12, 6);
    header->setSpacing(16);
    auto* code = new QLabel(QStringLiteral("会议号：%1").arg(meetingCode));
    code->setObjectName("lblMeetingCode");
    auto* name = new QLabel(QStringLiteral("昵称：%1").arg(nickname));
    name->setObjectName("lblNickname");
    m_micLabel = new QLabel;
    m_micLabel->setObjectName("lblMic");
    m_cameraLabel = new QLabel;
    m_cameraLabel->setObjectName("lblCamera");
    header->addWidget(code);
    header->addWidget(name);
    header->addStretch();
    header->addWidget(m_micLabel);
    header->addWidget(m_cameraLabel);
    meetingLayout->addLayout(header);

    m_notice = new QWidget;
    m_notice->setObjectName("wtNotice");
    m_notice->setAttribute(Qt::WA_StyledBackground);
    auto* noticeLayout = new QHBoxLayout(m_notice);
    noticeLayout->setContentsMargins(12, 4, 6, 4);
    m_noticeLabel = new QLabel;
    m_noticeLabel->setObjectName("lblNotice");
    m_noticeLabel->setWordWrap(true);
    auto* closeNotice = toolButton("pBtnCloseNotice", QStringLiteral("×"));
    closeNotice->setToolTip(QStringLiteral("关闭提示"));
    noticeLayout->addWidget(m_noticeLabel, 1);
    noticeLayout->addWidget(closeNotice);
    m_notice->hide();
    meetingLayout->addWidget(m_notice);

    // The video area with the failure message laid over it in the same cell.
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* videoArea = new QGridLayout;
    m_grid = new VideoGrid;
    m_grid->setObjectName("wtVideoGrid");
    m_selfTile = new VideoTile(m_grid);
    m_selfTile->setObjectName("lblVideo");
    // Only a starting value: setParticipants() replaces it with the id of the entry marked as
    // self.
    m_selfTile->setParticipantId(selfId);
    m_selfTile->setName(nickname);
    m_screenTile = new VideoTile(m_grid);
    m_screenTile->setObjectName("wtScreenTile");
    m_screenTile->setScreen(true);
    m_screenTile->hide();
    m_failure = new QWidget;
    m_failure->setObjectName("wtFailure");
    m_failure->setAttribute(Qt::WA_StyledBackground);
    auto* failureLayout = new QVBoxLayout(m_failure);
    failureLayout->setContentsMargins(28, 20, 28, 20);
    m_failureLabel = new QLabel;
    m_failureLabel->setObjectName("lblFailure");
    m_failureLabel->setWordWrap(true);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    // A word-wrapping label may settle for a narrow column, and the centred box takes no more room
    // than its contents ask for.
    m_failureLabel->setMinimumWidth(320);
    auto* closeFailure = toolButton("pBtnCloseAfterFailure", QStringLiteral("关闭"));
    failureLayout->addWidget(m_failureLabel);
    failureLayout->addWidget(closeFailure, 0, Qt::AlignCenter);
    m_failure->hide();
    videoArea->addWidget(m_grid, 0, 0);
    videoArea->addWidget(m_failure, 0, 0, Qt::AlignCenter);
    body->addLayout(videoArea, 1);
    m_panel = new ParticipantsPanel;
    m_panel->hide();
    body->addWidget(m_panel);
    meetingLayout->addLayout(body, 1);

    // The toolbar is one widget, so that showFailure() can disable all its buttons in one call.
    // The close button of the failure message lies outside it and stays usable.
    m_toolbar = new QWidget;
    m_toolbar->setObjectName("wtToolbar");
    m_toolbar->setAttribute(Qt::WA_StyledBackground);
    auto* buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(12, 8, 12, 8);
    buttons->setSpacing(8);
    // The empty texts are filled in by updateDeviceLabels() and updateParticipantsButton() below,
    // since they depend on state.
    m_micButton = toolButton("pBtnMic", QString());
    m_cameraButton = toolButton("pBtnCamera", QString());
    m_shareButton = toolButton("pBtnShareScreen", QString());
    m_participantsButton = toolButton("pBtnParticipants", QString());
    m_participantsButton->setCheckable(true);
    auto* invite = toolButton("pBtnInvite", QStringLiteral("邀请"));
    auto* info = toolButton("pBtnMeetingInfo", QStringLiteral("会议信息"));
    auto* settings = toolButton("pBtnSettings", QStringLiteral("设置"));
    m_endButton = toolButton("pBtnEndMeeting", QStringLiteral("结束会议"));
    // Ending the meeting for everyone is offered once setHost(true) has been called.
    m_endButton->hide();
    auto* leave = toolButton("pBtnLeave", QStringLiteral("离开会议"));
    for (QPushButton* b :
         {m_micButton, m_cameraButton, m_shareButton, m_participantsButton, invite, info, settings})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_endButton);
    buttons->addWidget(leave);
    meetingLayout->addWidget(m_toolbar);
    m_pages->addWidget(meeting);
    // These calls use the labels, buttons, tiles and grid, so they cannot move further up. With no
    // list yet, the participants button counts 1, the user alone.
    updateDeviceLabels();
    updateParticipantsButton();
    relayout();

    connect(leaveWaiting, &QPushButton::clicked, this, &MeetingWindow::leaveRequested);
    // Leaving only emits the request here; the window stays open until it is dismissed or closed.
    connect(leave, &QPushButton::clicked, this, &MeetingWindow::leaveRequested);
    connect(invite, &QPushButton::clicked, this, &MeetingWindow::inviteRequested);
    connect(info, &QPushButton::clicked, this, &MeetingWindow::meetingInfoRequested);
    connect(settings, &QPushButton::clicked, this, &MeetingWindow::settingsRequested);
    connect(m_endButton, &QPushButton::clicked, this, &MeetingWindow::confirmEndForAll);
    connect(closeNotice, &QPushButton::clicked, m_notice, &QWidget::hide);
    connect(closeFailure, &QPushButton::clicked, this, &MeetingWindow::finish);
    connect(m_panel, &ParticipantsPanel::admitRequested, this, &MeetingWindow::admitRequested);
    // The buttons change state at once; the engine's answer (setMicOn and friends) wins if
    // the device refuses.
    connect(m_micButton, &QPushButton::clicked, this, [this] {
        // The state flips before the signal, so the signal carries the new value: with the
        // microphone on, a click emits micToggled(false). The setter itself emits nothing, so a
        // correction coming back from the engine does not start another round.
        setMicOn(!m_micOn);
        emit micToggled(m_micOn);
    });
    connect(m_cameraButton, &QPushButton::clicked, this, [this] {
        setCameraOn(!m_cameraOn);
        emit cameraToggled(m_cameraOn);
    });
    connect(m_shareButton, &QPushButton::clicked, this, [this] {
        setSharing(!m_sharing);
        emit screenShareToggled(m_sharing);
    });
    // Listens to toggled rather than clicked, so the panel also follows when the button is checked
    // from code. The panel starts hidden to match the unchecked button.
    connect(m_participantsButton, &QPushButton::toggled, this, [this](bool shown) {
        m_panel->setVisible(shown);
        emit participantsToggled(shown);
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

// Also true for a new window on which neither page has been chosen, and false after showFailure(),
// which switches to the meeting page.
bool MeetingWindow::inWaitingRoom() const
{
    return m_pages->currentIndex() == 0;
}

void MeetingWindow::dismiss()
{
    // Marks the end as already dealt with, so a close event that still arrives emits no signal.
    m_dismissed = true;
    // Hidden and deleted rather than closed: the engine ending a meeting must not count as
    // the user closing the program's last window, which would make Qt end the client (whose
    // main window does not count) instead of letting it show the home or start screen.
    if (m_endConfirm)
        m_endConfirm->deleteLater();
    hide();
    // The deletion waits for the event loop because finish() gets here from the click of a button
    // this window owns; deleting at once would destroy that button while it is still emitting.
    deleteLater();
}

void MeetingWindow::finish()
{
    // After a failure there is no meeting left to leave; the engine only learns that the
    // user has read the message.
    dismiss();
    // Emitting after dismiss() works because the object lives on until the event loop runs its
    // deferred deletion.
    emit closedAfterFailure();
}

void MeetingWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window by hand leaves the meeting, like the leave button.
    if (!m_dismissed) {
        // Set before emitting, so that a receiver which closes or dismisses the window from its
        // slot does not cause a second signal. One close by hand gives one signal:
        // closedAfterFailure when the meeting had failed, leaveRequested otherwise.
        m_dismissed = true;
        if (m_failed)
            emit closedAfterFailure();
        else
            emit leaveRequested();
    }
    if (m_endConfirm)
        m_endConfirm->deleteLater();
    event->accept();
}

// Tiles are reused by id, so people who stay keep their tile and its picture. With tiles for a and
// b and a new list of self, b and c, the tile of b moves to kept, c gets a new one, and a is left
// over in m_remoteTiles and deleted. The own entry updates only id, name and host mark; the
// microphone and camera marks of the own tile come from updateDeviceLabels().
void MeetingWindow::setParticipants(const QList<MeetingParticipant>& participants)
{
    m_participants = participants;
    QHash<QString, VideoTile*> kept;
    for (const MeetingParticipant& p : participants) {
        VideoTile* tile = nullptr;
        if (p.self) {
            // Must be current before setScreenShare() runs below, which compares the sharer with
            // it to recognise the user's own share.
            m_selfId = p.id;
            tile = m_selfTile;
            tile->setParticipantId(p.id);
        } else {
            // An entry without an id could not be matched to frames, and a repeated id gets no
            // second tile: the first entry wins.
            if (p.id.isEmpty() || kept.contains(p.id))
                continue;
            // take() removes the tile from the old hash, which is what spares it from the deletion
            // after the loop.
            tile = m_remoteTiles.take(p.id);
            if (!tile) {
                tile = new VideoTile(m_grid);
                tile->setObjectName("wtVideoTile");
                tile->setParticipantId(p.id);
            }
            tile->setMicOn(p.micOn);
            tile->setCameraOn(p.cameraOn);
            kept.insert(p.id, tile);
        }
        tile->setName(p.name);
        tile->setHost(p.host);
    }
    // Whoever is not in the list any more has left.
    qDeleteAll(m_remoteTiles);
    // qDeleteAll() leaves the dead pointers in the hash, so it has to be replaced before anything
    // looks up a tile again.
    m_remoteTiles = kept;
    m_panel->setParticipants(participants);
    // The new list may bring the sharer's name or a changed own id, so the caption is worked out
    // again. The sharer is the same, so the current picture stays.
    if (!m_sharerId.isEmpty())
        setScreenShare(m_sharerId);
    updateParticipantsButton();
    relayout();
}

void MeetingWindow::setWaitingList(const QList<MeetingParticipant>& waiting)
{
    m_panel->setWaitingList(waiting);
}

void MeetingWindow::setLocalFrame(const QImage& frame)
{
    m_selfTile->setFrame(frame);
}

// Frames of other people only; the own tile is not in m_remoteTiles and gets its picture from
// setLocalFrame().
void MeetingWindow::setRemoteFrame(const QString& id, bool screen, const QImage& frame)
{
    // A screen frame counts only if it comes from the current sharer, so a late one from the
    // previous sharer does not appear under the new name. It never falls through to the sender's
    // camera tile.
    if (screen) {
        if (!m_sharerId.isEmpty() && id == m_sharerId)
            m_screenTile->setFrame(frame);
        return;
    }
    // Frames may still arrive for someone the last list no longer has; they are dropped.
    if (VideoTile* tile = m_remoteTiles.value(id))
        tile->setFrame(frame);
}

// An empty id means that nobody shares. The caption is "我" for the own share, otherwise the name
// from the participant list, and the bare id while the list has no name for it: a share by p7
// reads "p7" until a list with that entry arrives.
void MeetingWindow::setScreenShare(const QString& id)
{
    // Clears the last picture of the previous sharer; a repeated call with the same id keeps the
    // picture on show.
    if (id != m_sharerId)
        m_screenTile->setFrame(QImage());
    m_sharerId = id;
    const bool own = !id.isEmpty() && id == m_selfId;
    // The user's own screen needs no picture of itself to be understood.
    m_screenTile->setPlaceholder(own ? QStringLiteral("您正在共享屏幕") : QString());
    QString sharer = own ? QStringLiteral("我") : QString();
    for (const MeetingParticipant& p : qAsConst(m_participants)) {
        if (sharer.isEmpty() && p.id == id)
            sharer = p.name;
    }
    m_screenTile->setParticipantId(id);
    m_screenTile->setName(sharer.isEmpty() ? id : sharer);
    relayout();
}

void MeetingWindow::setHost(bool host)
{
    m_host = host;
    m_endButton->setVisible(host);
    m_panel->setHost(host);
}

// Changes only what the window shows and emits nothing, so both the button handler and the engine
// can call it. The same holds for the camera and sharing setters.
void MeetingWindow::setMicOn(bool on)
{
    m_micOn = on;
    updateDeviceLabels();
}

void MeetingWindow::setCameraOn(bool on)
{
    m_cameraOn = on;
    updateDeviceLabels();
}

void MeetingWindow::setSharing(bool on)
{
    m_sharing = on;
    updateDeviceLabels();
}

void MeetingWindow::showNotice(const QString& text)
{
    m_noticeLabel->setText(text);
    // An empty text takes the bar away. After a failure it stays hidden, because the failure
    // message has replaced it.
    m_notice->setVisible(!text.isEmpty() && !m_failed);
}

void MeetingWindow::showFailure(const QString& text)
{
    // From here on, closing the window reports closedAfterFailure instead of asking to leave a
    // meeting that no longer exists.
    m_failed = true;
    m_failureLabel->setText(text);
    m_failure->show();
    // The message shares its cell with the video grid and has to lie on top of it.
    m_failure->raise();
    m_notice->hide();
    m_toolbar->setEnabled(false);
    if (m_endConfirm)
        m_endConfirm->deleteLater();
    // The message is part of the meeting page, so a failure in the waiting room would stay unseen
    // without the switch.
    showMeeting();
}

// Asks before ending the meeting for everyone. The box is opened with show(), so this returns at
// once and the answer arrives later as a click; while a box is open, another request only brings
// it to the front.
void MeetingWindow::confirmEndForAll()
{
    if (m_endConfirm) {
        m_endConfirm->raise();
        m_endConfirm->activateWindow();
        return;
    }
    // Not modal, so that neither this window nor the client stops while it is open.
    m_endConfirm = new QMessageBox(QMessageBox::Question, QStringLiteral("结束会议"),
                                   QStringLiteral("结束后所有参会者都将离开会议，确定结束会议吗？"),
                                   QMessageBox::NoButton, this);
    m_endConfirm->setObjectName("mbEndMeetingConfirm");
    m_endConfirm->setWindowModality(Qt::NonModal);
    // Either answer closes the box, which then frees itself; as a child of this window it also
    // goes when the window is deleted.
    m_endConfirm->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* end = m_endConfirm->addButton(QStringLiteral("结束会议"), QMessageBox::AcceptRole);
    end->setObjectName("pBtnConfirmEndMeeting");
    m_endConfirm->addButton(QStringLiteral("取消"), QMessageBox::RejectRole)
        ->setObjectName("pBtnCancelEndMeeting");
    // Only the confirming button is connected; cancelling just closes the box.
    connect(end, &QPushButton::clicked, this, &MeetingWindow::endForAllRequested);
    m_endConfirm->show();
}

// The labels tell the state while the buttons tell what a click will do: with the microphone on,
// the label reads "麦克风：开" and the button "静音". Label, button and own tile are set together here so
// that they cannot disagree.
void MeetingWindow::updateDeviceLabels()
{
    m_micLabel->setText(m_micOn ? QStringLiteral("麦克风：开") : QStringLiteral("麦克风：关"));
    m_cameraLabel->setText(m_cameraOn ? QStringLiteral("摄像头：开") : QStringLiteral("摄像头：关"));
    m_micButton->setText(m_micOn ? QStringLiteral("静音") : QStringLiteral("解除静音"));
    m_cameraButton->setText(m_cameraOn ? QStringLiteral("关闭视频") : QStringLiteral("开启视频"));
    m_shareButton->setText(m_sharing ? QStringLiteral("停止共享") : QStringLiteral("共享屏幕"));
    m_selfTile->setMicOn(m_micOn);
    m_selfTile->setCameraOn(m_cameraOn);
}

void MeetingWindow::updateParticipantsButton()
{
    // The user has no entry in m_remoteTiles, hence the 1: three remote tiles give "参会者(4)". Call
    // this after the hash has been replaced.
    int count = m_remoteTiles.size() + 1;
    m_participantsButton->setText(QStringLiteral("参会者(%1)").arg(count));
}

void MeetingWindow::relayout()
{
    // The own tile comes first and the others follow in list order; walking the hash instead would
    // give no stable order. The own entry finds no tile in m_remoteTiles and so adds nothing.
    QList<VideoTile*> tiles{m_selfTile};
    for (const MeetingParticipant& p : qAsConst(m_participants)) {
        if (VideoTile* tile = m_remoteTiles.value(p.id))
            tiles << tile;
    }
    const bool sharing = !m_sharerId.isEmpty();
    m_screenTile->setVisible(sharing);
    // The shared screen is passed apart from the people's tiles, and a null pointer tells the grid
    // that there is none.
    m_grid->setTiles(tiles, sharing ? m_screenTile : nullptr);
}
