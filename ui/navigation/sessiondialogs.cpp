/*
 * Ties message dialogs to session events and keeps link notices from piling up. Signals of
 * WeMeetManager close open questions and notices, and a table of the last notice of each kind lets
 * a repeated request raise the visible one instead of opening another.
 */
#include "sessiondialogs.h"

#include "basevalues.h"
#include "twobtndlg.h"
#include "wemeetmanager.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

void closeQuestionWithSession(TwoBtnDlg& question)
{
    WeMeetManager* bridge = WeMeetManager::instance();
    QObject::connect(bridge, &WeMeetManager::linkJoinMeetingSignal, &question, &TwoBtnDlg::closeBtnDlgSlot);
    QObject::connect(bridge, &WeMeetManager::OnLeaveMeetingFinishSignal, &question,
                     &TwoBtnDlg::closeBtnDlgSlot);
}

void closeNoticeWithSession(TwoBtnDlg& notice)
{
    QObject::connect(WeMeetManager::instance(), &WeMeetManager::avoidShowSameDialogSignal, &notice,
                     &TwoBtnDlg::closeBtnDlgSlot);
}

namespace {
// One slot per kind, with Kinds as the array size. QPointer turns null once a closed notice has
// deleted itself, so a stale entry is never raised.
QPointer<TwoBtnDlg>& openLinkNotice(LinkNotice kind)
{
    static QPointer<TwoBtnDlg> open[int(LinkNotice::Kinds)];
    return open[int(kind)];
}
} // namespace

TwoBtnDlg* raiseOpenLinkNotice(LinkNotice kind)
{
    TwoBtnDlg* open = openLinkNotice(kind);
    if (!open || !open->isVisible())
        return nullptr;
    open->raise();
    open->activateWindow();
    return open;
}

void showLinkNotice(LinkNotice kind, TwoBtnDlg* dlg, NoticePlace place)
{
    // The dialog deletes itself on close, so it must come from new and the caller must not delete
    // it.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    openLinkNotice(kind) = dlg;
    if (place == NoticePlace::ScreenCentre)
        centreOnPrimaryScreen(*dlg);
    // Application-modal as when exec()'d, but the event loop stays the main one.
    dlg->show();
    dlg->activateWindow();
}

void showLinkNotice(LinkNotice kind, const QString& text, QWidget* parent, NoticePlace place)
{
    // A notice already on screen keeps its own text; the new text is dropped.
    if (raiseOpenLinkNotice(kind))
        return;
    // Sent before the new dialog is connected, so it reaches earlier notices and not this one.
    emit WeMeetManager::instance()->avoidShowSameDialogSignal();
    auto* dlg = new TwoBtnDlg(QStringLiteral("知道了"), parent);
    closeNoticeWithSession(*dlg);
    dlg->setShowMsg(text);
    showLinkNotice(kind, dlg, place);
}

void tellLinkIsForAnotherAccount(QWidget* parent, NoticePlace place)
{
    // Cleared even when the notice is already open and only gets raised.
    baseValues->appParameters.clear();
    showLinkNotice(LinkNotice::OtherAccount, QStringLiteral("本地已登录另一账号，请重新登录后进入会议。"),
                   parent, place);
}

void centreOnPrimaryScreen(QWidget& window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 x 1080 screen a 400 x 200 window goes to (760, 440).
        window.move((area.width() - window.width()) / 2, (area.height() - window.height()) / 2);
    }
}
