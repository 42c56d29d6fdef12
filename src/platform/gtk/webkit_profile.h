// The process's one WebKit context, shared by the engines of every browser view.
#pragma once

#include <webkit2/webkit2.h>

namespace gtkui {

// Null until OpenBrowserProfile succeeded. The first call waits for the sandbox check that
// OpenBrowserProfile started, and applies it before any web process can start.
WebKitWebContext* BrowserContext();

}  // namespace gtkui
