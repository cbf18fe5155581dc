/*
 * Times named stages against a running clock and logs a stage the first time it comes, with a
 * mutex guarding the seen set.
 */
#include "stageclock.h"

Q_LOGGING_CATEGORY(mediaStages, "zq.media.stages", QtInfoMsg)

void StageClock::mark(const QString& stage)
{
    if (!mediaStages().isDebugEnabled())
        return;
    const double ms = clock_.nsecsElapsed() / 1e6;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (seen_.contains(stage))
            return;
        seen_.insert(stage);
    }
    qCDebug(mediaStages).noquote() << QString::number(ms, 'f', 1).rightJustified(8) << "ms" << stage;
}
