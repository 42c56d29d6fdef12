// The desktop through the shell: the default handler of an address, and the shell's own
// show-desktop command.
#include "platform/desktop.h"
#include "platform/window.h"
#include "win32_messenger.h"

#include <objbase.h>
#include <shellapi.h>
#include <shldisp.h>

namespace plat {

bool OpenWithDefaultHandler(const std::wstring& address) {
    if (address.empty()) {
        return false;
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error dialog of the shell's: the caller decides what the player sees.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

void ToggleShowingDesktop() {
    IShellDispatch4* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Shell, nullptr, CLSCTX_INPROC_SERVER, IID_IShellDispatch4,
                                reinterpret_cast<void**>(&shell)))) {
        return;
    }
    shell->ToggleDesktop();
    shell->Release();
}

void OnTerminationRequest(void (*handler)()) { win32ui::SetTerminationHandler(handler); }

}  // namespace plat
