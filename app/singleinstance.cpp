#include "singleinstance.h"

#include "basevalues.h"
#include "localchannel.h"
#include "sessiondialogs.h"
#include "twobtndlg.h"
#include "windowfinder.h"
#include "zqmeetingclient.h"

#include <QDebug>
#include <QLockFile>
#include <QTimer>

#include <cstdio>

#include <memory>

bool acquireSingleInstanceGuard()
{
    const QString path = privateRuntimePath(QStringLiteral("ZQMeeting.exe.lock"));
    if (path.isEmpty())
        return true;
    // Built once and kept to the end of the process, which releases it in every way a
    // process can end. Staleness is decided by whether the holder still runs, never by age.
    static QLockFile guard(path);
    if (guard.isLocked())
        return true;
    guard.setStaleLockTime(0);
    return guard.tryLock(0);
}

namespace {

// The second copy ends without a window: what it could not do goes to the log and to
// stderr, where whoever started it (a browser, a script) can see it.
void reportAndEnd(const QString& text)
{
    qWarning().noquote() << text;
    std::fprintf(stderr, "zqmeeting: %s\n", text.toLocal8Bit().constData());
}

// Long enough to be read, short enough that a burst of launches never piles up copies
// that wait for somebody to press a button.
constexpr int runningNoticeMs = 3000;

}

int handOverToRunningCopy(int argc, char* argv[])
{
    auto client = std::make_unique<ZQMeetingClient>();
    client->connectToServer(QStringLiteral("ZQMeeting"));

    // The running copy's window comes to the front before it gets the link: what it opens
    // in answer (a join dialog, a notice) then lies above that window instead of behind it.
    WindowFinder* finder = WindowFinder::instance();
    const quint64 window = finder->findWindow(baseValues->versionName);
    if (window)
        finder->raiseWindow(window);

    bool linkTaken = false;
    if (argc == 2)
        linkTaken = client->sendAppParameter(QString::fromLocal8Bit(argv[1])) == QLatin1String("Hello Client");
    // A link the running copy took is answered there (a join, or the question whether to
    // leave the meeting it is in); a notice from here on top would only be a second answer.
    if (window || linkTaken)
        return 1;

    // A link that did not get through: the running copy is busy or not answering. A notice
    // here would only keep this copy alive until someone closes it, one copy per click.
    if (argc == 2) {
        reportAndEnd(QStringLiteral("澄屿云会议已经在运行，链接未能转交给它"));
        return -1;
    }

    // A plain launch with nothing of the running copy on view: the user learns that it runs,
    // and the notice goes by itself.
    reportAndEnd(QStringLiteral("澄屿云会议已经在运行！"));
    TwoBtnDlg dlg(QStringLiteral("确定"), nullptr);
    closeNoticeWithSession(dlg);
    dlg.setShowMsg(QStringLiteral("澄屿云会议已经在运行！"));
    QTimer::singleShot(runningNoticeMs, &dlg, &TwoBtnDlg::closeBtnDlgSlot);
    dlg.exec();
    return -1;
}
