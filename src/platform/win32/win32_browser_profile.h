// What an engine of the Win32 backend asks of the browser profile.
#pragma once

namespace win32ui {

// True once OpenBrowserProfile accepted a folder: engines are made only then.
bool HasBrowserProfile();

}  // namespace win32ui
