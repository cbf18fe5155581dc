/*
 * Turns session events into the next screen, a notice or the end of the program.
 * connectSessionEvents wires the SDK bridge and the local server to the slots here, and the
 * navigator supplies the screens. Sign-in state and link parameters live in the shared baseValues,
 * so what a slot does depends on what earlier ones left there. A guest's leave goes on through
 * logout() to wmLogoutCompleteSlot, which shows the start screen. Notices about links are queued,
 * so the slot that received the link returns before a dialog opens.
 */
#include "mainwindow.h"

#include "basefunctions.h"
#include "invitetext.h"
#include "joinfailure.h"
#include "logmask.h"
#include "navigator.h"
#include "processtree.h"
#include "servicetokenhttp.h"
#include "sessiondialogs.h"
#include "sharemeeting.h"
#include "splashselect.h"
#include "twobtndlg.h"
#include "wemeetmanager.h"
#include "zqmeetingserver.h"

#include <QCloseEvent>
#include <QDebug>
#include <QTimer>

#include <climits>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // Must exist before showSplashSelect() at the end of this constructor, which takes the start
    // screen from it.
    m_navigator = new Navigator(this);
    connect(m_navigator, &Navigator::endRequested, this, &MainWindow::closeSelfSlot);
    setWindowFlags(Qt::SubWindow);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(1, 1);

    if (baseValues->serviceExpiresIn != 0) {
        m_refreshTimer = new QTimer;
        connect(m_refreshTimer, &QTimer::timeout, this, &MainWindow::refreshServiceTokenSlot);
        m_refreshTimer->start(refreshIntervalMs(baseValues->serviceExpiresIn));
    }

    loadLoginInfo();
    showSplashSelect();
}

MainWindow::~MainWindow()
{
    // The timer has no parent, so it is freed here; when none was made the pointer is null and
    // delete does nothing.
    delete m_refreshTimer;
}

// A lifetime of 7200 s gives 6900 s, returned as 6,900,000 ms; 200 s gives 100 s; 40 s gives the
// floor of 30 s instead of 20.
int MainWindow::refreshIntervalMs(int expiresIn)
{
    // Five minutes ahead leaves nothing (or less than nothing) of a short lifetime; half
    // of it still renews in time. A lifetime of years must not overflow the timer.
    const qint64 seconds = expiresIn > 300 ? qint64(expiresIn) - 300 : qMax(expiresIn / 2, 30);
    // Multiplied in 64 bits and capped afterwards. An int of milliseconds ends a little under 25
    // days, so a lifetime of 30 days (2,591,700,000 ms after the five minutes) is held at INT_MAX.
    return int(qMin<qint64>(seconds * 1000, INT_MAX));
}

void MainWindow::showSplashSelect()
{
    m_navigator->startScreen()->show();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    qDebug().noquote() << "closeEvent";
    event->accept();
}

void MainWindow::refreshServiceTokenSlot()
{
    auto* request = new ServiceTokenHttp(nullptr);
    // Nobody waits for the answer; the request goes once it has delivered it.
    connect(request, &ServiceTokenHttp::sendServiceTokenResultSignal, request, &QObject::deleteLater);
    request->sendServiceToken();
}

void MainWindow::closeSelfSlot()
{
    close();
}

void MainWindow::wmShareToMeetingCompleteSlot(QString jsonInfo)
{
    // One invitation of ours at a time: the earlier one closes first.
    emit closeShareMeetingSignal();
    auto* share = new ShareMeeting(buildShareInviteText(jsonInfo), nullptr);
    // Connected after the emit above, so the signal meant for the earlier invitation does not
    // close this one; the next invitation will.
    connect(this, &MainWindow::closeShareMeetingSignal, share, &ShareMeeting::onCloseBtnClicked);
    share->show();
    share->activateWindow();
}

QString MainWindow::buildShareInviteText(QString jsonInfo)
{
    return InviteText::fromShareDescription(jsonInfo, baseValues->isLogin, baseValues->wmNickname);
}

void MainWindow::wmLeaveMeetingCompleteSlot(QString result)
{
    // However the meeting ended, the user goes on from here; a reason is told on top.
    if (baseValues->isLogin) {
        // Back from the meeting: the home screen closed itself when the meeting was joined.
        m_navigator->homeScreen()->show();
    } else {
        // A guest gets no screen here: the start screen follows when the sign-out has finished.
        WeMeetManager::instance()->logout();
    }
    tellWhyMeetingEnded(result);
}

void MainWindow::wmLeaveWaitingRoomCompleteSlot(QString result)
{
    // The same guest path as after a meeting; for a signed-in user this slot opens no screen.
    if (!baseValues->isLogin)
        WeMeetManager::instance()->logout();
    tellWhyMeetingEnded(result);
}

void MainWindow::tellWhyMeetingEnded(const QString& result)
{
    const QString text = joinFailureForUser(result, QStringLiteral("您已离开会议"));
    if (text.isEmpty())
        return;
    // After the screen the user goes on to is up, so the notice lies above it.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            // The lambda works on its own copy of the text, as result is a reference that may be
            // gone by the time the queued call runs.
            TwoBtnDlg dlg(QStringLiteral("知道了"), this);
            closeNoticeWithSession(dlg);
            dlg.setShowMsg(text);
            execCentred(dlg);
        },
        Qt::QueuedConnection);
}

void MainWindow::wmForcedLogoutCompleteSlot()
{
    auto* splash = static_cast<SplashSelect*>(m_navigator->startScreen());
    connect(this, &MainWindow::forcedLogoutSignal, splash, &SplashSelect::forcedLogoutSlot);
    splash->show();
    emit forcedLogoutSignal();
}

void MainWindow::wmLogoutCompleteSlot()
{
    // Nobody is signed in, as after a guest's meeting: the program stays and goes back to the
    // start screen.
    if (!baseValues->isLogin) {
        showSplashSelect();
        return;
    }
    if (baseValues->logoutRequested) {
        // Taken back once used. Left set, it would make a later sign-out from closing the home
        // screen look like a requested one, and the program would not end.
        baseValues->logoutRequested = false;
        baseValues->isLogin = false;
        showSplashSelect();
        return;
    }
    // The signed-in user closed the home screen: the program ends with everything it started.
    WeMeetManager::instance()->uninitialize();
    killProcessTree();
}

void MainWindow::receiveAppParameterSlot(QString appParameter)
{
    qDebug().noquote()
        << QString("receiveAppParameter = %1").arg(LogMask::excerpt(maskedLink(appParameter), 512));
    // The new link replaces the earlier one at once; the cases below decide whether it is joined,
    // asked about or dropped.
    baseValues->appParameters = parseAppParameter(appParameter);
    const QMap<QString, QString>& p = baseValues->appParameters;
    // Bound by position, so these names must keep the order of linkTargetOf's result.
    const auto [companycode, username, meetingCode, phone, countryCode] = linkTargetOf(p);
    qDebug().noquote() << "baseValues.companyCode == " + baseValues->companyCode;
    qDebug().noquote() << "baseValues.userName == " + baseValues->userName;

    // Checked before the SDK's status, so a link for another account gets its notice even during a
    // meeting and does not reach the join signal.
    if (baseValues->isLogin && isLinkForAnotherAccount(companycode, username, phone, countryCode)) {
        qDebug().noquote() << "本地已登录另一账号，请重新登录后进入会议。";
        QMetaObject::invokeMethod(this, "showDifferentAccountLoginMsgSlot", Qt::QueuedConnection);
        return;
    }

    WeMeetManager* bridge = WeMeetManager::instance();
    switch (bridge->status()) {
    case WeMeetJoining:
        // A link to the meeting already being joined needs no notice.
        if (meetingCode != baseValues->currentMeetingCode)
            QMetaObject::invokeMethod(this, "showJoiningMeetingMsgSlot", Qt::QueuedConnection);
        break;
    case WeMeetInMeeting:
        // In meeting 111, a link to 222 leads to the question and one to 111 is dropped. With no
        // current code known, the link is dropped too.
        if (!baseValues->joinMeetingCode.isEmpty() && baseValues->joinMeetingCode != meetingCode) {
            m_newMeetingLink = baseValues->appParameters;
            QMetaObject::invokeMethod(this, "showJoinNewMeetingMsgSlot", Qt::QueuedConnection);
        } else
            baseValues->appParameters.clear();
        break;
    // The signal carries no arguments: the link's parameters stay in baseValues for the join.
    default: emit bridge->linkJoinMeetingSignal(); break;
    }
}

int MainWindow::execCentred(TwoBtnDlg& dlg)
{
    centreOnPrimaryScreen(dlg);
    return dlg.exec();
}

void MainWindow::showDifferentAccountLoginMsgSlot()
{
    tellLinkIsForAnotherAccount(this, NoticePlace::ScreenCentre);
}

void MainWindow::showJoinNewMeetingMsgSlot()
{
    // Empty when an earlier answer has already cleared it or the slot was called without a link
    // being stored; the current parameters are used then.
    if (m_newMeetingLink.isEmpty())
        m_newMeetingLink = baseValues->appParameters;
    // Already asked: the answer goes to the newest link (m_newMeetingLink), not the first.
    if (raiseOpenLinkNotice(LinkNotice::JoinNew))
        return;
    emit WeMeetManager::instance()->avoidShowSameDialogSignal();
    auto* dlg = new TwoBtnDlg(this);
    closeQuestionWithSession(*dlg);
    dlg->setShowMsg(QStringLiteral("确定离开当前会议，加入新会议？"));
    dlg->setLeftBtnTxt(QStringLiteral("取消"));
    dlg->setRightBtnTxt(QStringLiteral("确定"));
    connect(dlg, &QDialog::finished, this, [this](int result) {
        // Read when the user answers, not when the dialog opens, so a link that arrived in between
        // is the one joined. Clearing it lets the next question start fresh.
        const QMap<QString, QString> link = m_newMeetingLink;
        m_newMeetingLink.clear();
        if (result == QDialog::Accepted) {
            baseValues->appParameters = link; // for the join that follows the leave
            WeMeetManager::instance()->leaveMeeting();
        } else if (baseValues->appParameters == link) {
            // A link that came meanwhile and is being joined keeps its parameters.
            baseValues->appParameters.clear();
        }
    });
    showLinkNotice(LinkNotice::JoinNew, dlg, NoticePlace::ScreenCentre);
}

void MainWindow::showJoiningMeetingMsgSlot()
{
    // The link is refused, so its parameters go before the notice opens and do not wait for it to
    // close.
    baseValues->appParameters.clear();
    showLinkNotice(LinkNotice::Joining, QStringLiteral("当前正在进入会议，如需进入新会议请先退出当前会议。"),
                   this, NoticePlace::ScreenCentre);
}

// The window is the receiver of each connection, so Qt drops them when it is destroyed. A null
// server leaves out only the link hand-over.
void connectSessionEvents(ZQMeetingServer* server, MainWindow* window)
{
    WeMeetManager* bridge = WeMeetManager::instance();
    if (server)
        QObject::connect(server, &ZQMeetingServer::sendAppParamterSignal, window,
                         &MainWindow::receiveAppParameterSlot);
    QObject::connect(bridge, &WeMeetManager::OnLeaveMeetingFinishSignal, window,
                     &MainWindow::wmLeaveMeetingCompleteSlot);
    QObject::connect(bridge, &WeMeetManager::OnLeaveWaitingRoomFinishSignal, window,
                     &MainWindow::wmLeaveWaitingRoomCompleteSlot);
    QObject::connect(bridge, &WeMeetManager::OnLogoutFinishSignal, window, &MainWindow::wmLogoutCompleteSlot);
    QObject::connect(bridge, &WeMeetManager::OnForcedLogoutFinishSignal, window,
                     &MainWindow::wmForcedLogoutCompleteSlot);
    QObject::connect(bridge, &WeMeetManager::OnShareToMeetingFinishSignal, window,
                     &MainWindow::wmShareToMeetingCompleteSlot);
}
