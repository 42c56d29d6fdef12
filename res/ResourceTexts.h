#pragma once

#include <cstddef>

// The program's strings and menus, keyed by the ids of resource_ids.h: what LoadStringW and
// LoadMenuW find on Linux, as the Windows build finds them in velkora.rc.
namespace res {

struct StringResource {
    int id;
    const wchar_t* text;
};

// An item of a menu: a command, or a pop-up holding items of its own.
struct MenuResourceItem {
    int id;  // the command it sends; 0 for a pop-up
    const wchar_t* text;
    const MenuResourceItem* items;  // a pop-up's items; null for a command
    std::size_t count;
};

struct MenuResource {
    int id;
    const MenuResourceItem* items;  // the menu's bar
    std::size_t count;
};

// The string of this id, or null.
const wchar_t* FindString(int id);
// The menu of this id, or null.
const MenuResource* FindMenu(int id);

// Every string and every menu.
const StringResource* StringsBegin();
const StringResource* StringsEnd();
const MenuResource* MenusBegin();
const MenuResource* MenusEnd();

}  // namespace res
