// Window handles of the runtime: a 32-bit number per widget, as the host's interfaces pass windows
// (an `hWnd` is a Long). A handle is given out on first use and withdrawn when its widget is
// destroyed, so a stale handle names no widget instead of a freed one.
#pragma once

#include <cstdint>

class QWidget;

namespace windowing {

using Handle = std::int32_t;

// The widget's handle, assigned on first call; 0 for no widget.
Handle handleOf(QWidget* widget);
// The widget of a handle, or null when the handle is 0, unknown or its widget is gone.
QWidget* widgetOf(Handle handle);

} // namespace windowing
