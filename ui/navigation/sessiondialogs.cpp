#include "sessiondialogs.h"

#include "twobtndlg.h"
#include "wemeetmanager.h"

void closeQuestionWithSession(TwoBtnDlg& question)
{
    WeMeetManager* bridge = WeMeetManager::instance();
    QObject::connect(bridge, &WeMeetManager::linkJoinMeetingSignal, &question, &TwoBtnDlg::closeBtnDlgSlot);
    QObject::connect(bridge, &WeMeetManager::OnLeaveMeetingFinishSignal, &question, &TwoBtnDlg::closeBtnDlgSlot);
}

void closeNoticeWithSession(TwoBtnDlg& notice)
{
    QObject::connect(WeMeetManager::instance(), &WeMeetManager::avoidShowSameDialogSignal, &notice,
                     &TwoBtnDlg::closeBtnDlgSlot);
}
