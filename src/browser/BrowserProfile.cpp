#include "browser/BrowserProfile.h"

#include "base/Folders.h"
#include "platform/browser_engine.h"
#include "platform/file.h"

std::wstring GetBrowserDataFolder() {
    return GetDataSubfolder(L"webkit");
}

bool OpenBrowserProfile() {
    return plat::OpenBrowserProfile(GetBrowserDataFolder());
}

void ClearBrowserCache(std::function<void(bool cleared)> done) {
    OpenBrowserProfile();  // a cache that was never opened is cleared all the same
    plat::ClearBrowserCache(std::move(done));
}
