#pragma once

#include <QString>

// Whether the desktop blends translucent windows with what lies below them. Without that
// (a plain X server, no compositing manager) the transparent parts of a window come out
// black, so soft shadows and rounded toasts must be drawn opaque instead.
namespace Compositing {

// qpaPlatform is the Qt platform in use (QGuiApplication::platformName()). Platforms other
// than X11 are taken to blend.
bool translucencySupported(const QString& qpaPlatform);

// What start-up found on the display it read anyway (readDesktopFacts), so that the first
// window does not open a connection of its own to ask again.
void rememberCompositing(bool compositing);

} // namespace Compositing
