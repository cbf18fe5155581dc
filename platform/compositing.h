#pragma once

#include <QString>

// Whether the desktop blends translucent windows with what lies below them. Without that
// (a plain X server, no compositing manager) the transparent parts of a window come out
// black, so soft shadows and rounded toasts must be drawn opaque instead.
namespace Compositing {

// qpaPlatform is the Qt platform in use (QGuiApplication::platformName()). Platforms other
// than X11 are taken to blend.
bool translucencySupported(const QString& qpaPlatform);

} // namespace Compositing
