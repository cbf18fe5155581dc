#pragma once

// What the GStreamer threads hand to the Qt thread: the latest pictures and the last
// second of received audio per feed, behind one mutex, and the queued notifications.

#include <QHash>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVector>
#include <mutex>

class MediaStore {
public:
    // The session's Qt object; queued calls go to it until detach().
    explicit MediaStore(QObject* target) : target_(target) {}

    // Runs f on the Qt thread, unless the session has stopped by then.
    template <class F> void post(F f)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            QMetaObject::invokeMethod(target_, std::move(f), Qt::QueuedConnection);
    }
    void detach();

    // Stores a picture; true when the Qt thread must be told (none pending for the feed).
    bool putFrame(const QString& key, const QImage& image);
    // The Qt thread takes the notification before it tells the window.
    void clearPending(const QString& key);
    QImage frame(const QString& key) const;
    void dropFeed(const QString& key);

    void putAudio(const QString& key, const qint16* samples, int count, int rate);
    // Dominant frequency over the last second, 0 for silence or none.
    double frequency(const QString& key) const;

private:
    struct Audio {
        QVector<qint16> samples; // ring of the last second
        int rate = 0;
        qint64 lastMs = 0;
    };
    mutable std::mutex mutex_;
    QObject* target_;
    QHash<QString, QImage> frames_;
    QHash<QString, bool> pending_;
    QHash<QString, Audio> audio_;
};
