#include "compositing.h"

#include "xcbconnection_linux.h"

#include <QByteArray>

namespace Compositing {

bool translucencySupported(const QString& qpaPlatform)
{
    if (qpaPlatform != QLatin1String("xcb"))
        return true;
    const xcbconn::Connection conn;
    if (!conn.isValid())
        return false;
    // A compositing manager owns this selection for the screen it composites.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(conn.screenNumber());
    const xcb_atom_t atom = conn.atom(name.constData(), false);
    if (atom == XCB_ATOM_NONE)
        return false;
    xcbconn::XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(conn.get(), xcb_get_selection_owner(conn.get(), atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace Compositing
