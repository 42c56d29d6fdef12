// The notification-area icon: a StatusNotifierItem where the session bus has a watcher (current
// desktops), else a GtkStatusIcon (an XEmbed tray icon). A desktop with neither never shows it:
// that is the shell refusing the icon, and NIM_ADD fails.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gtk/gtk_status_notifier.h"
#include "platform/gtk/gtk_ui.h"
#include "platform/menus.h"
#include "platform/text.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

// One record per added icon. Owner and id find it again for NIM_DELETE, and after a successful Add
// exactly one of icon and item is set.
struct TrayIcon {
    HWND owner = nullptr;
    UINT id = 0;
    UINT message = 0;
    GtkStatusIcon* icon = nullptr;             // the XEmbed icon, or
    gtkui::StatusNotifierItem* item = nullptr;  // the item on the session bus
};

// Holds every icon Add kept: Add appends to it, and Delete frees the matching record and erases
// it.
std::vector<TrayIcon*> g_icons;

// A zero message means the caller gave no NIF_MESSAGE, so clicks are dropped instead of being
// posted as message 0.
void Notify(const TrayIcon* tray, UINT mouseMessage) {
    if (tray->message != 0) {
        PostMessageW(tray->owner, tray->message, tray->id, static_cast<LPARAM>(mouseMessage));
    }
}

gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    // GTK marks the second press of a double click as GDK_2BUTTON_PRESS. Single clicks are
    // reported on release instead.
    if (event->button == 1 && event->type == GDK_2BUTTON_PRESS) {
        Notify(static_cast<TrayIcon*>(data), WM_LBUTTONDBLCLK);
    }
    // Returning TRUE marks the press as handled, so no other handler sees it.
    return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    if (event->button == 1) {
        Notify(static_cast<TrayIcon*>(data), WM_LBUTTONUP);
    } else if (event->button == 3) {
        Notify(static_cast<TrayIcon*>(data), WM_RBUTTONUP);
    }
    return TRUE;
}

// A tray is the owner of the manager selection of the screen; without one nothing embeds.
bool TrayRuns() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return false;
    }
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // The manager selection is named per screen: on screen 0 it is _NET_SYSTEM_TRAY_S0.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != None;
}

// The tray docks the icon after a few round trips with the X server.
bool WaitForEmbedding(GtkStatusIcon* icon) {
    // One second, in microseconds.
    constexpr gint64 kPatienceUs = 1000000;
    const gint64 end = g_get_monotonic_time() + kPatienceUs;
    while (!gtk_status_icon_is_embedded(icon) && g_get_monotonic_time() < end) {
        // Dispatches pending events without blocking, and sleeps 10 ms only when there was nothing
        // to dispatch. The loop then neither blocks past the deadline nor spins.
        if (!g_main_context_iteration(nullptr, FALSE)) {
            g_usleep(10000);
        }
    }
    return gtk_status_icon_is_embedded(icon) != FALSE;
}

void Free(TrayIcon* tray) {
    if (tray->icon != nullptr) {
        g_object_unref(tray->icon);
    }
    gtkui::DeleteStatusNotifierItem(tray->item);
    delete tray;
}

BOOL Add(const NOTIFYICONDATAW& data) {
    const UINT message = (data.uFlags & NIF_MESSAGE) != 0 ? data.uCallbackMessage : 0;
    HICON icon = (data.uFlags & NIF_ICON) != 0 && data.hIcon != nullptr ? data.hIcon : nullptr;
    const std::string tip =
        (data.uFlags & NIF_TIP) != 0
            ? plat::ToUtf8(std::wstring(data.szTip, std::find(data.szTip, data.szTip + 128, L'\0')))
            : std::string();
    auto* tray = new TrayIcon{data.hWnd, data.uID, message, nullptr, nullptr};
    // The bus item is tried first. Only where none is registered does the XEmbed icon come in.
    tray->item = gtkui::NewStatusNotifierItem({data.hWnd, data.uID, message}, tip, icon);
    if (tray->item != nullptr) {
        g_icons.push_back(tray);
        return 1;
    }
    // With no tray owning the selection, the icon could never be embedded, so Add fails at once
    // instead of waiting the full second.
    if (!TrayRuns()) {
        delete tray;
        return 0;
    }
    tray->icon = gtk_status_icon_new();
    if (icon != nullptr && icon->pixbufs != nullptr) {
        // The last pixbuf of the icon's list is the one shown.
        gtk_status_icon_set_from_pixbuf(tray->icon, GDK_PIXBUF(g_list_last(icon->pixbufs)->data));
    }
    if (!tip.empty()) {
        gtk_status_icon_set_tooltip_text(tray->icon, tip.c_str());
        gtk_status_icon_set_title(tray->icon, tip.c_str());
    }
    g_signal_connect(tray->icon, "button-press-event", G_CALLBACK(OnPress), tray);
    g_signal_connect(tray->icon, "button-release-event", G_CALLBACK(OnRelease), tray);
    gtk_status_icon_set_visible(tray->icon, TRUE);
    // An icon the tray has not docked within the wait is freed, and NIM_ADD reports failure.
    if (!WaitForEmbedding(tray->icon)) {
        Free(tray);
        return 0;
    }
    g_icons.push_back(tray);
    return 1;
}

BOOL Delete(const NOTIFYICONDATAW& data) {
    // Matches on owner and id alone, and only the first match is removed.
    auto found = std::find_if(g_icons.begin(), g_icons.end(), [&data](const TrayIcon* tray) {
        return tray->owner == data.hWnd && tray->id == data.uID;
    });
    if (found == g_icons.end()) {
        return 0;
    }
    Free(*found);
    g_icons.erase(found);
    return 1;
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data) {
    if (data == nullptr) {
        return 0;
    }
    // Messages other than NIM_ADD and NIM_DELETE report failure.
    switch (message) {
        case NIM_ADD:
            return Add(*data);
        case NIM_DELETE:
            return Delete(*data);
        default:
            return 0;
    }
}

G_GNUC_END_IGNORE_DEPRECATIONS
