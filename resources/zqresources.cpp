/*
 * Runs the Qt resource registration once per process, with concurrent callers waiting for it.
 */
#include "zqresources.h"

#include <QtGlobal>

#include <mutex>

static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

void initZqResources()
{
    static std::once_flag once;
    std::call_once(once, registerResources);
}
