#include "desktopresources.h"

#include "xcbconnection_linux.h"

QByteArray readDesktopResources()
{
    xcbconn::Connection c;
    if (!c.isValid())
        return {};
    return c.property(c.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING);
}
