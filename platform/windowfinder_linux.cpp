#include "windowfinder.h"

#include "xcbconnection_linux.h"

namespace {

using xcbconn::Connection;

class XcbWindowFinder : public WindowFinder {
public:
    quint64 findWindow(const QString& title) override
    {
        Connection c;
        if (!c.isValid() || title.isEmpty())
            return 0;
        const QByteArray wanted = title.toUtf8();
        const xcb_atom_t netWmName = c.atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = c.atom("UTF8_STRING");
        const xcb_atom_t wmState = c.atom("WM_STATE");

        auto titleOf = [&](xcb_window_t w) {
            QByteArray name = c.property(w, netWmName, utf8 ? utf8 : xcb_atom_t(XCB_ATOM_ANY));
            if (name.isEmpty())
                name = c.property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
            return name;
        };

        // Top-level client windows are the root's children, or one level down when a
        // window manager has reparented them into frames (those carry WM_STATE).
        QList<xcb_window_t> candidates;
        for (xcb_window_t top : c.children(c.root())) {
            candidates.append(top);
            if (wmState != XCB_ATOM_NONE && c.property(top, wmState, XCB_GET_PROPERTY_TYPE_ANY).isEmpty()) {
                for (xcb_window_t inner : c.children(top))
                    candidates.append(inner);
            }
        }

        xcb_window_t hidden = 0;
        for (xcb_window_t w : candidates) {
            if (titleOf(w) != wanted)
                continue;
            if (c.isViewable(w))
                return w;
            if (!hidden)
                hidden = w;
        }
        return hidden;
    }

    bool raiseWindow(quint64 window) override
    {
        Connection c;
        if (!c.isValid() || window == 0)
            return false;
        const xcb_window_t w = static_cast<xcb_window_t>(window);

        // With a window manager, asking it is the only reliable way: it would undo a raise
        // done behind its back. Source 2 says the request comes from the user's side (a
        // launcher), which window managers honour over focus-stealing prevention.
        const xcb_atom_t active = c.atom("_NET_ACTIVE_WINDOW");
        const bool haveWm =
            !c.property(c.root(), c.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty();
        if (haveWm && active != XCB_ATOM_NONE) {
            xcb_client_message_event_t ev;
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = w;
            ev.type = active;
            ev.data.data32[0] = 2;
            ev.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c.get(), 0, c.root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&ev));
        }
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c.get(), w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        if (c.isViewable(w))
            xcb_set_input_focus(c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        // A round trip, so that the requests are carried out before the connection closes
        // and an error (the window vanished meanwhile) is seen here.
        xcb_generic_error_t* err = xcb_request_check(
            c.get(), xcb_configure_window_checked(c.get(), w, XCB_CONFIG_WINDOW_STACK_MODE, &above));
        if (err) {
            std::free(err);
            return false;
        }
        return true;
    }
};

} // namespace

WindowFinder* systemWindowFinder()
{
    static XcbWindowFinder finder;
    return &finder;
}
