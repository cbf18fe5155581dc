#include "gstworker.h"

#include <gst/gst.h>

namespace {
using Task = std::function<void()>;

gboolean runTask(gpointer data)
{
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void freeTask(gpointer data)
{
    delete static_cast<Task*>(data);
}
} // namespace

GstWorker::GstWorker()
{
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this] {
        // Here rather than on the caller's thread (the GUI's): with a stale registry it
        // rescans every plugin. Once per process; later calls return at once.
        gst_init(nullptr, nullptr);
        g_main_context_push_thread_default(context_);
        g_main_loop_run(loop_);
        // Sources still queued (posted after finish) are dropped with their tasks.
        g_main_context_pop_thread_default(context_);
    });
}

GstWorker::~GstWorker()
{
    finish({});
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
}

void GstWorker::post(std::function<void()> task)
{
    if (!thread_.joinable())
        return;
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, runTask, new Task(std::move(task)), freeTask);
    g_source_attach(source, context_);
    g_source_unref(source);
}

void GstWorker::finish(std::function<void()> last)
{
    if (!thread_.joinable())
        return;
    GMainLoop* loop = loop_;
    post([last = std::move(last), loop] {
        if (last)
            last();
        g_main_loop_quit(loop);
    });
    thread_.join();
}
