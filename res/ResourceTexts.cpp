/*
 * Holds the program's strings and menus in fixed tables and finds them by a linear scan on id,
 * returning null when no entry has it. A menu's bar holds pop-up items whose id is 0 and whose
 * items point at a further table of commands. The begin and end accessors let callers walk every
 * entry.
 */
#include "ResourceTexts.h"

#include <iterator>

#include "resource_ids.h"

namespace res {
namespace {

const StringResource kStrings[] = {
    {IDS_APP_TITLE, L"Velkora"},
    {IDC_VELKORA, L"stavel"},
};

const MenuResourceItem kSettingsItems[] = {
    {ID_MENU_REFRESH, L"刷新", nullptr, 0},
    {ID_MENU_CLEARCACHE, L"清理缓存", nullptr, 0},
};
// The bar's single pop-up carries id 0 and points at kSettingsItems; std::size keeps the count in
// step with that table.
const MenuResourceItem kSettingsBar[] = {
    {0, L"刷新", kSettingsItems, std::size(kSettingsItems)},
};

const MenuResourceItem kTrayItems[] = {
    {ID_TRAY_OPEN, L"打开", nullptr, 0},
    {ID_TRAY_EXIT, L"退出", nullptr, 0},
};
const MenuResourceItem kTrayBar[] = {
    {0, L"Velkora", kTrayItems, std::size(kTrayItems)},
};

const MenuResource kMenus[] = {
    {IDR_MENU_SETTINGS, kSettingsBar, std::size(kSettingsBar)},
    {IDR_MENU_TRAY, kTrayBar, std::size(kTrayBar)},
};

}  // namespace

// The first entry in table order wins if an id were listed twice.
const wchar_t* FindString(int id) {
    for (const StringResource& s : kStrings) {
        if (s.id == id) {
            return s.text;
        }
    }
    return nullptr;
}

const MenuResource* FindMenu(int id) {
    for (const MenuResource& m : kMenus) {
        if (m.id == id) {
            return &m;
        }
    }
    return nullptr;
}

const StringResource* StringsBegin() { return std::begin(kStrings); }
const StringResource* StringsEnd() { return std::end(kStrings); }
const MenuResource* MenusBegin() { return std::begin(kMenus); }
const MenuResource* MenusEnd() { return std::end(kMenus); }

}  // namespace res
