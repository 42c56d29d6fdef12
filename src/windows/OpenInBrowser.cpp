/*
 * Maps a clicked link button to its platform page and hands that address to the system's default
 * handler; only the pay page takes its address from the caller.
 */
#include "windows/OpenInBrowser.h"

#include "base/PlatformAddresses.h"
#include "platform/desktop.h"

void OpenInBrowser(const std::wstring& address) { plat::OpenWithDefaultHandler(address); }

bool OpenLinkPage(const CKXBaseControl* clicked, const LinkButtons& buttons,
                  const std::wstring& payUrl) {
    if (clicked == buttons.service) {
        OpenInBrowser(addresses::ServicePage());
    } else if (clicked == buttons.pay) {
        OpenInBrowser(payUrl);
    } else if (clicked == buttons.home) {
        OpenInBrowser(addresses::OfficialSite());
    } else if (clicked == buttons.forum) {
        OpenInBrowser(addresses::ForumPage());
    } else {
        // A control matching none of the four buttons opens nothing.
        return false;
    }
    return true;
}
