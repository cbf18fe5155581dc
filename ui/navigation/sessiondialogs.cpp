#include "sessiondialogs.h"

#include "basevalues.h"
#include "twobtndlg.h"
#include "wemeetmanager.h"

#include <QPointer>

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

void tellLinkIsForAnotherAccount(QWidget* parent)
{
    baseValues->appParameters.clear();
    // exec() runs an event loop of its own, in which the next link of a burst would open the
    // next notice: the open one already says it.
    static QPointer<TwoBtnDlg> open;
    if (open) {
        open->raise();
        return;
    }
    TwoBtnDlg dlg(QStringLiteral("知道了"), parent);
    open = &dlg;
    closeNoticeWithSession(dlg);
    dlg.setShowMsg(QStringLiteral("本地已登录另一账号，请重新登录后进入会议。"));
    dlg.exec();
}
