/*
 * Takes the resource string from the root window and the compositor's state over one connection;
 * without a connection the defaults are returned.
 */
#include "desktopresources.h"

#include "xcbconnection_linux.h"

DesktopFacts readDesktopFacts()
{
    DesktopFacts facts;
    xcbconn::Connection c;
    if (!c.isValid())
        return facts;
    facts.reachable = true;
    facts.resources = c.property(c.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
    facts.compositing = c.hasCompositingManager();
    return facts;
}
