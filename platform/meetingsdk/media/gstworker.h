#pragma once

// The GStreamer side of one media session: a thread running its own GLib main context,
// so that bus watches and pipeline work never depend on the Qt event dispatcher.

#include <functional>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

class GstWorker {
public:
    GstWorker();
    ~GstWorker();
    GstWorker(const GstWorker&) = delete;
    GstWorker& operator=(const GstWorker&) = delete;

    GMainContext* context() const { return context_; }
    // Runs task on the worker thread; never waits.
    void post(std::function<void()> task);
    // Runs last on the worker thread, then ends the loop and joins the thread. The only
    // call that waits, made by the session's stop().
    void finish(std::function<void()> last);

private:
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};
