#include "singleinstance.h"

#include "basevalues.h"
#include "localchannel.h"
#include "sessiondialogs.h"
#include "twobtndlg.h"
#include "windowfinder.h"
#include "zqmeetingclient.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

bool acquireSingleInstanceGuard()
{
    // Asked again in the copy that holds it: still yes.
    static int held = -1;
    if (held >= 0)
        return true;
    const QString path = privateRuntimePath(QStringLiteral("ZQMeeting.exe.lock"));
    if (path.isEmpty())
        return true;
    // A kernel lock on the file, kept to the end of the process, which releases it in every
    // way a process can end, so staleness never needs deciding. (QLockFile would also write
    // and fdatasync the file before the first window: up to tens of milliseconds on a busy
    // disk.) Close-on-exec, so that a program started from here never inherits the guard.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held = fd;
    return true;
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

} // namespace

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
        linkTaken =
            client->sendAppParameter(QString::fromLocal8Bit(argv[1])) == QLatin1String("Hello Client");
    // A link that did not get through: the running copy is busy or not answering. A notice
    // here would only keep this copy alive until someone closes it, one copy per click.
    if (argc == 2 && !linkTaken)
        reportAndEnd(QStringLiteral("澄屿云会议已经在运行，链接未能转交给它"));
    // A link the running copy took is answered there (a join, or the question whether to
    // leave the meeting it is in); a notice from here on top would only be a second answer.
    if (window || linkTaken)
        return 1;
    if (argc == 2)
        return -1;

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
