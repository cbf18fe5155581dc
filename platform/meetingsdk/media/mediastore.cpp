/*
 * Keeps the newest picture and about a second of sound for each feed key, written and read under
 * one mutex. A stored picture replaces the previous one, and a pending flag folds bursts into a
 * single notification until the receiver clears it. Pitch is worked out from the kept samples only
 * when asked for.
 */
#include "mediastore.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
// Below this RMS the feed counts as silent (a muted or decaying stream).
constexpr double silenceRms = 200.0;
} // namespace

void MediaStore::detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // post() tests target_ under this same mutex, so once this returns no further call is queued.
    target_ = nullptr;
}

bool MediaStore::putFrame(const QString& key, const QImage& image)
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.insert(key, image);
    bool& pending = pending_[key];
    if (pending)
        return false;
    pending = true;
    return true;
}

// Clear before reading the frame: a picture stored in between then raises a new notification
// instead of going unannounced.
void MediaStore::clearPending(const QString& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.remove(key);
}

QImage MediaStore::frame(const QString& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.value(key);
}

void MediaStore::dropFeed(const QString& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.remove(key);
    pending_.remove(key);
    audio_.remove(key);
}

void MediaStore::putAudio(const QString& key, const qint16* samples, int count, int rate)
{
    if (rate <= 0 || count <= 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    Audio& a = audio_[key];
    // Samples of different rates can't share one buffer, since its length is read as time.
    if (a.rate != rate) {
        a.samples.clear();
        a.rate = rate;
    }
    const int old = a.samples.size();
    a.samples.resize(old + count);
    std::copy(samples, samples + count, a.samples.begin() + old);
    if (a.samples.size() > rate)
        a.samples.remove(0, a.samples.size() - rate);
    a.lastMs = nowMs();
}

double MediaStore::frequency(const QString& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = audio_.constFind(key);
    if (it == audio_.constEnd() || it->rate <= 0 || nowMs() - it->lastMs > 1000)
        return 0;
    const QVector<qint16>& s = it->samples;
    // Under 100 ms is too short to judge, e.g. fewer than 4800 samples at 48000 Hz.
    if (s.size() < it->rate / 10)
        return 0;
    double energy = 0;
    for (qint16 v : s)
        energy += double(v) * v;
    const double rms = std::sqrt(energy / s.size());
    if (rms < silenceRms)
        return 0;
    // Upward crossings of a small band around zero: one per period of the dominant tone.
    const double band = rms * 0.3;
    int crossings = 0;
    bool below = s[0] < 0;
    for (qint16 v : s) {
        if (below && v > band) {
            ++crossings;
            below = false;
        } else if (!below && v < -band) {
            below = true;
        }
    }
    // 44 crossings in 4800 samples at 48000 Hz give 440 Hz.
    return crossings * double(it->rate) / s.size();
}
