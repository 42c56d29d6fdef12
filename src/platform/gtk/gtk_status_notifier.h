// The notification-area icon as a StatusNotifierItem on the session bus, with its menu as a
// D-Bus menu: what current desktops show, where an XEmbed icon finds no tray.
#pragma once

#include <string>
#include <vector>

#include "platform/menus.h"
#include "platform/window.h"

namespace gtkui {

// Where the item's clicks go: the owner's callback message, with the icon's id in wParam and the
// mouse message in lParam, as from any tray icon.
struct TrayTarget {
    HWND owner = nullptr;
    UINT id = 0;
    UINT message = 0;
};

class StatusNotifierItem;

// Registers an item with the session's StatusNotifierWatcher; null where there is no session
// bus, no watcher, or the watcher refused it.
StatusNotifierItem* NewStatusNotifierItem(const TrayTarget& target, const std::string& title,
                                          HICON icon);
// Takes the item off the bus: the watcher drops it with its name.
void DeleteStatusNotifierItem(StatusNotifierItem* item);

// The item's menu is the pop-up menu its owner opens on a right click, which the desktop shows
// and answers on its side. While it is read or answered, TrackPopupMenu hands its items here
// and returns the answer from here (0 while reading) instead of showing anything: true then.
bool TakeRemoteMenuChoice(const std::vector<plat::MenuItem>& items, UINT* chosen);

}  // namespace gtkui
