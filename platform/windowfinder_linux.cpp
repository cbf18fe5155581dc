#include "windowfinder.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

class Connection {
public:
    Connection()
    {
        // Without DISPLAY xcb_connect would still try ":0"; no display means nothing to find.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        int screenNo = 0;
        m_conn = xcb_connect(nullptr, &screenNo);
        if (xcb_connection_has_error(m_conn)) {
            xcb_disconnect(m_conn);
            m_conn = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int i = 0; it.rem && i < screenNo; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            m_root = it.data->root;
    }
    ~Connection()
    {
        if (m_conn)
            xcb_disconnect(m_conn);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isValid() const { return m_conn && m_root; }
    xcb_connection_t* get() const { return m_conn; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name, bool onlyIfExists = true) const
    {
        xcb_intern_atom_cookie_t c =
            xcb_intern_atom(m_conn, onlyIfExists, static_cast<uint16_t>(std::strlen(name)), name);
        XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(m_conn, c, nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The whole value of a property; an absent property gives an empty array.
    QByteArray property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) const
    {
        if (prop == XCB_ATOM_NONE)
            return {};
        xcb_get_property_cookie_t c = xcb_get_property(m_conn, 0, w, prop, type, 0, 1 << 16);
        XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(m_conn, c, nullptr));
        if (!r || r->type == XCB_ATOM_NONE)
            return {};
        const int len = xcb_get_property_value_length(r.get());
        return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), len);
    }

    QList<xcb_window_t> children(xcb_window_t w) const
    {
        QList<xcb_window_t> out;
        XcbReply<xcb_query_tree_reply_t> r(xcb_query_tree_reply(m_conn, xcb_query_tree(m_conn, w), nullptr));
        if (!r)
            return out;
        const xcb_window_t* kids = xcb_query_tree_children(r.get());
        const int n = xcb_query_tree_children_length(r.get());
        // Topmost first, so that with two matches the one in front wins.
        for (int i = n - 1; i >= 0; --i)
            out.append(kids[i]);
        return out;
    }

    bool isViewable(xcb_window_t w) const
    {
        XcbReply<xcb_get_window_attributes_reply_t> r(
            xcb_get_window_attributes_reply(m_conn, xcb_get_window_attributes(m_conn, w), nullptr));
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
};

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
        const bool haveWm = !c.property(c.root(), c.atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty();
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

}

WindowFinder* systemWindowFinder()
{
    static XcbWindowFinder finder;
    return &finder;
}
