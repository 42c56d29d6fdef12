// Clearing the browser cache: the control keeps its pages in the system's URL cache (WinINet's),
// not in the profile's folder, so every entry that cache lists is deleted, on the UI thread as
// the player asked; an entry that will not go is left and the rest go all the same.
#include <windows.h>
#include <wininet.h>

#include <functional>
#include <vector>

#include "platform/browser_engine.h"
#include "win32_browser_profile.h"
#include "win32_messenger.h"

namespace {

// The next entry into buffer, grown when the system asks for more; false at the end or on a
// failure.
template <typename Find>
bool NextEntry(std::vector<unsigned char>& buffer, Find find) {
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        if (find(reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data()), &size)) {
            return true;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer.size()) {
            return false;
        }
        buffer.resize(size);
    }
}

bool ClearUrlCache() {
    std::vector<unsigned char> buffer(4096);
    HANDLE search = nullptr;
    if (!NextEntry(buffer, [&search](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
            search = FindFirstUrlCacheEntryW(nullptr, entry, size);
            return search != nullptr;
        })) {
        return GetLastError() == ERROR_NO_MORE_ITEMS;
    }
    do {
        DeleteUrlCacheEntryW(
            reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer.data())->lpszSourceUrlName);
    } while (NextEntry(buffer, [search](INTERNET_CACHE_ENTRY_INFOW* entry, DWORD* size) {
        return FindNextUrlCacheEntryW(search, entry, size) != FALSE;
    }));
    const bool ended = GetLastError() == ERROR_NO_MORE_ITEMS;
    FindCloseUrlCache(search);
    return ended;
}

}  // namespace

namespace plat {

void ClearBrowserCache(std::function<void(bool cleared)> done) {
    if (!win32ui::HasBrowserProfile()) {
        done(false);
        return;
    }
    const bool cleared = ClearUrlCache();
    if (!win32ui::PostToUiThread([done, cleared] { done(cleared); })) {
        done(cleared);
    }
}

}  // namespace plat
