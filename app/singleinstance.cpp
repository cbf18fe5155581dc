#include "singleinstance.h"

#include "localchannel.h"

#include <QDebug>
#include <QLockFile>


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
