#pragma once

// One short-lived connection to the X server named by DISPLAY, shared by the layers that
// read or change something on the desktop (window lookup, the desktop's resources).

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xcbconn {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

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
        m_screenNo = screenNo;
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
    int screenNumber() const { return m_screenNo; }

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

    // A compositing manager owns this selection for the screen it composites.
    xcb_atom_t compositingSelection() const
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screenNo);
        return atom(name.constData(), false);
    }
    bool hasCompositingManager() const
    {
        const xcb_atom_t selection = compositingSelection();
        if (selection == XCB_ATOM_NONE)
            return false;
        XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(m_conn, xcb_get_selection_owner(m_conn, selection), nullptr));
        return owner && owner->owner != XCB_NONE;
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
    int m_screenNo = 0;
};

} // namespace xcbconn
