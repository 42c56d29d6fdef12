// The UI thread: COM and OLE for the image decoder, the shell and the page control, the backend's messenger, and the modal
// loop that the interface adds to Win32's own.
#include "platform/window.h"
#include "win32_messenger.h"

#include <ole2.h>

namespace plat {

bool InitializeUserInterface() {
    // WIC and the shell's objects are apartment-threaded, and the page control needs OLE too (in
    // place activation, drag and drop); a second call on the same thread answers S_FALSE, which
    // is as good.
    const HRESULT com = OleInitialize(nullptr);
    if (FAILED(com)) {
        return false;
    }
    return win32ui::CreateMessenger();
}

void RunModalUntil(const std::function<bool()>& finished) {
    MSG msg{};
    while (!finished()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to the outer loop, as with Windows' own modal loops.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (got == -1) {
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace plat
