#include "app/DesktopModes.h"

#include "base/Folders.h"
#include "platform/desktop.h"
#include "platform/file.h"
#include "platform/processes.h"

void ToggleDesktopViaShell() { plat::ToggleShowingDesktop(); }

void StartIconAnimation() {
    const std::wstring path = GetDataFolder() + L"iconAnimate.exe";
    if (plat::PathExists(path)) {
        plat::StartProgram(path, {});
    }
}
