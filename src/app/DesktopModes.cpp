/*
 * Starts iconAnimate.exe from the data folder only when that folder is known and the file exists;
 * the desktop toggle just forwards to the platform.
 */
#include "app/DesktopModes.h"

#include "base/Folders.h"
#include "platform/desktop.h"
#include "platform/file.h"
#include "platform/processes.h"

void ToggleDesktopViaShell() { plat::ToggleShowingDesktop(); }

void StartIconAnimation() {
    const std::wstring folder = GetDataFolder();  // empty when it is not the user's alone
    const std::wstring path = folder + L"iconAnimate.exe";
    if (!folder.empty() && plat::PathExists(path)) {
        plat::StartProgram(path, {});
    }
}
