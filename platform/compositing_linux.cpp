/*
 * Answers from the remembered start-up finding if there is one, and otherwise asks the display
 * through a short-lived connection whose answer is not kept.
 */
#include "compositing.h"

#include "xcbconnection_linux.h"

#include <atomic>

namespace Compositing {

namespace {
// 0 nothing known yet, 1 no compositing manager, 2 one runs.
std::atomic<int> g_known{0};
} // namespace

void rememberCompositing(bool compositing)
{
    g_known.store(compositing ? 2 : 1);
}

bool translucencySupported(const QString& qpaPlatform)
{
    if (qpaPlatform != QLatin1String("xcb"))
        return true;
    if (const int known = g_known.load())
        return known == 2;
    const xcbconn::Connection conn;
    // A display that cannot be reached counts as not blending, which selects opaque drawing.
    return conn.isValid() && conn.hasCompositingManager();
}

} // namespace Compositing
