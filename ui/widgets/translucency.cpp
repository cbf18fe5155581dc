/*
 * Keeps the first answer, so call it once the application object exists.
 */
#include "translucency.h"

#include "compositing.h"

#include <QGuiApplication>

bool windowsCanBeTranslucent()
{
    static const bool supported = Compositing::translucencySupported(QGuiApplication::platformName());
    return supported;
}
