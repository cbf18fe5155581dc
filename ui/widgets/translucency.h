#pragma once

// Whether windows of this run may have transparent parts (asked of the desktop once). Where
// they may not, shadows and toast corners are drawn opaque: transparent pixels would show
// as black boxes and rings.
bool windowsCanBeTranslucent();
