// The menu handles both backends share, built from the menu resources: only the tracking of a
// pop-up differs between the backends.
#include <atomic>

#include "ResourceTexts.h"
#include "platform/menus.h"

namespace {

// What a handle points at. Not HMENU__ itself: <windows.h> defines that one where the fake stands
// in for Windows' menus.
struct MenuRecord {
    std::vector<plat::MenuItem> items;
};

MenuRecord* Record(HMENU menu) { return reinterpret_cast<MenuRecord*>(menu); }

std::atomic<int> g_liveMenus{0};

HMENU NewMenu(const res::MenuResourceItem* items, std::size_t count) {
    std::vector<plat::MenuItem> built;
    for (std::size_t i = 0; i < count; ++i) {
        const res::MenuResourceItem& item = items[i];
        built.push_back(
            plat::MenuItem{static_cast<UINT>(item.id), item.text,
                           item.items != nullptr ? NewMenu(item.items, item.count) : nullptr});
    }
    ++g_liveMenus;
    return reinterpret_cast<HMENU>(new MenuRecord{std::move(built)});
}

}  // namespace

HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const res::MenuResource* menu =
        res::FindMenu(static_cast<int>(reinterpret_cast<std::uintptr_t>(name)));
    return menu != nullptr ? NewMenu(menu->items, menu->count) : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (menu == nullptr || position < 0 ||
        static_cast<std::size_t>(position) >= Record(menu)->items.size()) {
        return nullptr;
    }
    return Record(menu)->items[static_cast<std::size_t>(position)].popup;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    if (menu == nullptr || (flags & MF_BYPOSITION) == 0 || position >= Record(menu)->items.size()) {
        return 0;
    }
    std::vector<plat::MenuItem>& items = Record(menu)->items;
    items.erase(items.begin() + position);
    return 1;
}

BOOL DestroyMenu(HMENU menu) {
    if (menu == nullptr) {
        return 0;
    }
    for (const plat::MenuItem& item : Record(menu)->items) {
        DestroyMenu(item.popup);
    }
    delete Record(menu);
    --g_liveMenus;
    return 1;
}

namespace plat {

std::vector<MenuItem> MenuItems(HMENU menu) {
    return menu != nullptr ? Record(menu)->items : std::vector<MenuItem>{};
}

int LiveMenuCount() { return g_liveMenus.load(); }

}  // namespace plat
