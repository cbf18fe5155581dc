#pragma once

// The X server's own view of which window is in front, for tests that raise windows
// (the window finder, a second launch bringing the first one forward). Header-only: the
// tests that include it link XCB themselves.

#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>

// Stacking order of the root's children, bottom first, as the X server reports it; empty
// without a display.
inline QList<quint64> stackingOrder()
{
    QList<quint64> out;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
            const xcb_window_t* kids = xcb_query_tree_children(r);
            for (int i = 0; i < xcb_query_tree_children_length(r); ++i)
                out.append(kids[i]);
            std::free(r);
        }
    }
    xcb_disconnect(c);
    return out;
}
