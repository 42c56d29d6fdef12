// The items of a menu, read back from Win32's own menu. LiveMenuCount is left out: Windows
// keeps no count of a process's menus, and only the fake's tests ask for one.
#include <iterator>

#include "platform/menus.h"

namespace plat {

std::vector<MenuItem> MenuItems(HMENU menu) {
    std::vector<MenuItem> items;
    const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text));
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
            continue;
        }
        items.push_back(MenuItem{info.hSubMenu != nullptr ? 0 : info.wID, text, info.hSubMenu});
    }
    return items;
}

}  // namespace plat
