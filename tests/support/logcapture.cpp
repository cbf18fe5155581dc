/*
 * Copies logged messages into the list of the living LogCapture through a global message handler.
 * The handler is a plain function, so it finds the list and the earlier handler through globals
 * that g_mutex guards.
 */
#include "logcapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
// Requests and servers log from threads of their own too.
QMutex g_mutex;
QStringList* g_into = nullptr;
QtMessageHandler g_previous = nullptr;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler previous = nullptr;
    {
        QMutexLocker lock(&g_mutex);
        if (g_into)
            *g_into << message;
        previous = g_previous;
    }
    // Called after the lock is released, so a slow handler does not hold up other threads that log
    // or read the lines.
    if (previous)
        previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    {
        QMutexLocker lock(&g_mutex);
        Q_ASSERT(!g_into);
        g_into = &m_lines;
    }
    m_previous = qInstallMessageHandler(capture);
    m_active = true;
    QMutexLocker lock(&g_mutex);
    g_previous = m_previous;
}

LogCapture::~LogCapture()
{
    stop();
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return m_lines;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    m_lines.clear();
}

void LogCapture::stop()
{
    // Makes the destructor's call harmless after an explicit stop(); a second pass would put the
    // old handler back over one installed since.
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(m_previous);
    // Clearing under the lock means a capture() still running on another thread has either
    // finished its append or finds no list, so it cannot write to m_lines once that is destroyed.
    QMutexLocker lock(&g_mutex);
    g_into = nullptr;
    g_previous = nullptr;
}
