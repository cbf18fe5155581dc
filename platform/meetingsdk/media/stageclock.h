#pragma once

// Where a join's time goes: the moments of its stages (signalling, negotiation, ICE, the
// first RTP packet and the first decoded picture of each feed), counted from start() and
// logged at debug level in the category "zq.media.stages", which is off unless asked for
// (QT_LOGGING_RULES="zq.media.stages.debug=true"). Marks come from the Qt thread and from
// GStreamer's threads alike.

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(mediaStages)

class StageClock {
public:
    StageClock() { clock_.start(); }
    // Logs the stage the first time it is marked; later marks of the same text are dropped.
    void mark(const QString& stage);
    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    std::mutex mutex_;
    QSet<QString> seen_;
};
