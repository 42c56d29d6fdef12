// A StatusNotifierItem served over GIO's D-Bus, with a D-Bus menu of our own: the desktop's
// host shows the icon and the menu and calls back for clicks. Served ourselves rather than
// through an indicator library, so that a left click can be an activation (those libraries
// give their items none) and the menu stays the one the owner pops up itself.
#include "platform/gtk/gtk_status_notifier.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/gtk/gtk_ui.h"
#include "platform/text.h"

namespace gtkui {

namespace {

// The desktop host's watcher is reached by this well-known bus name; the item and its menu are
// exported at the two fixed object paths below.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// Each synchronous call here blocks the calling thread for at most two seconds before it fails.
constexpr int kCallTimeoutMs = 2000;

// The introspection data for the two exported interfaces; OnMethod and OnProperty answer only the
// members declared here.
constexpr const char* kInterfaces = R"XML(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
    <signal name="ItemActivationRequested"><arg name="id" type="i"/><arg name="timestamp" type="u"/></signal>
  </interface>
</node>)XML";

GDBusNodeInfo* Interfaces() {
    // Parsed once and kept for the process. interfaces[0] is the item and interfaces[1] the menu,
    // in the order the XML declares them.
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
    return info;
}

// Reading the owner's menu, or answering it with the desktop's choice.
struct RemoteMenu {
    // True only while a tray message sent to the owner is in progress, so TakeRemoteMenuChoice
    // knows to answer instead of popping up a menu.
    bool active = false;
    // The command to pick, or 0 when the owner's menu is only being read.
    UINT choice = 0;
    // The owner's menu as handed over through TakeRemoteMenuChoice.
    std::vector<plat::MenuItem> items;
};

// A single exchange shared by every item; each sender checks active first, so only one exchange
// runs at a time.
RemoteMenu g_remote;

}  // namespace

// Each instance is exported as the user data of two D-Bus objects, so it must stay alive until its
// destructor has unregistered them. It is made only through NewStatusNotifierItem and freed
// through DeleteStatusNotifierItem.
class StatusNotifierItem {
public:
    // g_variant_ref_sink takes ownership of the possibly floating pixmap array; the destructor
    // drops it.
    StatusNotifierItem(const TrayTarget& target, std::string title, GVariant* pixmaps)
        : m_target(target), m_title(std::move(title)), m_pixmaps(g_variant_ref_sink(pixmaps)) {}
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    bool Register();

private:
    static void OnMethod(GDBusConnection*, const char*, const char*, const char* interface,
                         const char* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data);
    static GVariant* OnProperty(GDBusConnection*, const char*, const char*,
                                const char* interface, const char* property, GError**,
                                gpointer data);
    GVariant* ItemProperty(const std::string& name) const;
    GVariant* MenuLayout(int parent);
    GVariant* MenuItemProperties(const plat::MenuItem& item) const;
    const std::vector<plat::MenuItem>& ReadMenu();
    void Notify(UINT mouseMessage) const;
    void Choose(UINT command);

    // The owner window, the callback message and the icon id, used like the fields a Windows tray
    // icon posts back with.
    TrayTarget m_target;
    std::string m_title;
    GVariant* m_pixmaps = nullptr;
    // This item's own reference on the shared connection, released in the destructor.
    GDBusConnection* m_bus = nullptr;
    // The unique bus name requested in Register; it stays empty if Register failed before
    // requesting one.
    std::string m_name;
    // Object registration ids; 0 means not exported, and the destructor skips those.
    guint m_itemObject = 0;
    guint m_menuObject = 0;
    // The revision reported with every layout.
    guint m_revision = 1;
    // The last menu read from the owner, returned again whenever a fresh read cannot be made.
    std::vector<plat::MenuItem> m_menu;
    // Set when the item goes, so that a choice still queued for it does nothing.
    std::shared_ptr<bool> m_gone = std::make_shared<bool>(false);
};

namespace {

GVariant* Call(GDBusConnection* bus, const char* name, const char* path, const char* interface,
               const char* method, GVariant* parameters, const GVariantType* reply) {
    // A synchronous call that does not start a service to answer it. It returns null on any error
    // or timeout, and the caller unrefs a reply.
    return g_dbus_connection_call_sync(bus, name, path, interface, method, parameters, reply,
                                       G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr,
                                       nullptr);
}

// A connection of our own rather than GIO's shared one, which ends the process when the bus goes
// (a desktop session's bus restarting must not end the game); made again once it closed.
GDBusConnection* SessionBus() {
    // One connection is shared by every item in the process, and each caller gets its own
    // reference.
    static GDBusConnection* bus = nullptr;
    if (bus != nullptr && g_dbus_connection_is_closed(bus)) {
        g_object_unref(bus);
        bus = nullptr;
    }
    if (bus == nullptr) {
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (address != nullptr) {
            // These flags make the connection authenticate and say Hello to the bus, which gives
            // it a unique name and lets it own names.
            bus = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(
                    G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, nullptr);
            g_free(address);
        }
    }
    return bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr;
}

bool WatcherRuns(GDBusConnection* bus) {
    // Asks the bus daemon whether the watcher name has an owner. A failed call counts as no
    // watcher, meaning no host would show the item.
    GVariant* reply = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner",
                           g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"));
    if (reply == nullptr) {
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

// The icon's sizes as the item's pixmaps: ARGB32 rows in network byte order.
GVariant* Pixmaps(HICON icon) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (GList* l = icon != nullptr ? icon->pixbufs : nullptr; l != nullptr; l = l->next) {
        // add_alpha returns a new four-channel copy even when the pixbuf already has alpha, so
        // every row below is RGBA; the copy is unreffed after use.
        GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(GDK_PIXBUF(l->data), FALSE, 0, 0, 0);
        const int width = gdk_pixbuf_get_width(pixbuf);
        const int height = gdk_pixbuf_get_height(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
        std::vector<guchar> argb;
        argb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (int y = 0; y < height; ++y) {
            const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const guchar* rgba = row + static_cast<std::ptrdiff_t>(x) * 4;
                // RGBA bytes are reordered into big-endian ARGB: (10, 20, 30, 255) becomes (255,
                // 10, 20, 30).
                argb.insert(argb.end(), {rgba[3], rgba[0], rgba[1], rgba[2]});
            }
        }
        g_variant_builder_add(&builder, "(ii@ay)", width, height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(),
                                                        argb.size(), 1));
        g_object_unref(pixbuf);
    }
    return g_variant_builder_end(&builder);
}

// Windows marks a menu's access key with '&', a D-Bus menu with '_'.
std::string MenuLabel(const std::wstring& text) {
    std::string label;
    // The UTF-8 bytes are scanned one by one: '_' is doubled so it shows literally, and '&'
    // becomes the access-key mark. For example, "E&xit_now" becomes "E_xit__now".
    for (const char c : plat::ToUtf8(text)) {
        if (c == '_') {
            label += "__";
        } else {
            label += c == '&' ? '_' : c;
        }
    }
    return label;
}

}  // namespace

bool StatusNotifierItem::Register() {
    // The steps run in order: connect, check for a watcher, export both objects, own a unique
    // name, and only then register with the watcher, so the host's first callbacks find everything
    // in place. Any failing step returns false, and the destructor undoes whatever was done.
    m_bus = SessionBus();
    if (m_bus == nullptr || !WatcherRuns(m_bus)) {
        return false;
    }
    // GIO keeps a pointer to the vtable, so it is static. Both objects share it, and the handlers
    // tell the interfaces apart by name.
    static const GDBusInterfaceVTable vtable{OnMethod, OnProperty, nullptr, {}};
    m_itemObject = g_dbus_connection_register_object(m_bus, kItemPath, Interfaces()->interfaces[0],
                                                     &vtable, this, nullptr, nullptr);
    m_menuObject = g_dbus_connection_register_object(m_bus, kMenuPath, Interfaces()->interfaces[1],
                                                     &vtable, this, nullptr, nullptr);
    static std::atomic<int> s_items{0};
    // The process id plus a per-process counter keeps names distinct, e.g. "...-1234-1", then
    // "...-1234-2" for a second item.
    m_name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" +
             std::to_string(++s_items);
    // The RequestName flag that refuses to wait in a queue, and the reply that means the name is
    // now ours.
    constexpr guint32 kDoNotQueue = 4;
    constexpr guint32 kPrimaryOwner = 1;
    GVariant* owned = Call(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "RequestName",
                           g_variant_new("(su)", m_name.c_str(), kDoNotQueue),
                           G_VARIANT_TYPE("(u)"));
    guint32 ownership = 0;
    if (owned != nullptr) {
        g_variant_get(owned, "(u)", &ownership);
        g_variant_unref(owned);
    }
    if (m_itemObject == 0 || m_menuObject == 0 || ownership != kPrimaryOwner) {
        return false;
    }
    // A null reply type accepts any reply; only failure matters.
    GVariant* registered = Call(m_bus, kWatcherName, kWatcherPath, kWatcherName,
                                "RegisterStatusNotifierItem",
                                g_variant_new("(s)", m_name.c_str()), nullptr);
    if (registered == nullptr) {
        return false;
    }
    g_variant_unref(registered);
    return true;
}

StatusNotifierItem::~StatusNotifierItem() {
    *m_gone = true;
    if (m_bus != nullptr) {
        // Passive first, for a host that watches the status rather than the name.
        if (m_itemObject != 0) {
            g_dbus_connection_emit_signal(m_bus, nullptr, kItemPath, "org.kde.StatusNotifierItem",
                                          "NewStatus", g_variant_new("(s)", "Passive"), nullptr);
        }
        if (!m_name.empty()) {
            GVariant* released = Call(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "ReleaseName",
                                      g_variant_new("(s)", m_name.c_str()), nullptr);
            if (released != nullptr) {
                g_variant_unref(released);
            }
        }
        for (guint object : {m_itemObject, m_menuObject}) {
            if (object != 0) {
                g_dbus_connection_unregister_object(m_bus, object);
            }
        }
        // Flushing makes the signal and the release leave before this reference on the shared
        // connection is dropped.
        g_dbus_connection_flush_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
    }
    g_variant_unref(m_pixmaps);
}

void StatusNotifierItem::Notify(UINT mouseMessage) const {
    // Posted, not sent, so the host's call is answered without waiting for the owner. lParam
    // carries the mouse message, as a Windows tray callback does; a message of 0 notifies no one.
    if (m_target.message != 0) {
        PostMessageW(m_target.owner, m_target.message, m_target.id,
                     static_cast<LPARAM>(mouseMessage));
    }
}

// The owner opens its menu on a right click; asked now, it hands the menu over instead.
const std::vector<plat::MenuItem>& StatusNotifierItem::ReadMenu() {
    // The owner is sent a right click synchronously while the exchange is active; its menu code
    // passes its items to TakeRemoteMenuChoice, and choice 0 picks nothing. Without a message, or
    // during another exchange, the last menu read is returned.
    if (m_target.message != 0 && !g_remote.active) {
        g_remote = RemoteMenu{true, 0, {}};
        SendMessageW(m_target.owner, m_target.message, m_target.id, WM_RBUTTONUP);
        m_menu = g_remote.items;
        g_remote = RemoteMenu{};
    }
    return m_menu;
}

// The owner acts on the choice as on one from its own pop-up menu, after the desktop's call has
// been answered: the choice may open a message box and wait for the person.
void StatusNotifierItem::Choose(UINT command) {
    // Target and command are copied, and the gone flag is shared, so the idle callback is valid
    // even after the item is deleted; the destroy notify frees the copy.
    struct Choice {
        TrayTarget target;
        UINT command;
        std::shared_ptr<bool> gone;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            const auto* choice = static_cast<const Choice*>(data);
            // The same right click is replayed with the chosen command, so the owner's
            // TakeRemoteMenuChoice hands the command back as its pick.
            if (!*choice->gone && !g_remote.active) {
                g_remote = RemoteMenu{true, choice->command, {}};
                SendMessageW(choice->target.owner, choice->target.message, choice->target.id,
                             WM_RBUTTONUP);
                g_remote = RemoteMenu{};
            }
            return G_SOURCE_REMOVE;
        },
        new Choice{m_target, command, m_gone},
        [](gpointer data) { delete static_cast<Choice*>(data); });
}

GVariant* StatusNotifierItem::MenuItemProperties(const plat::MenuItem& item) const {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // An item with id 0 and no pop-up is a separator. Every other item is labelled, enabled and
    // visible, and pop-ups are listed without their children.
    if (item.id == 0 && item.popup == nullptr) {
        g_variant_builder_add(&properties, "{sv}", "type", g_variant_new_string("separator"));
    } else {
        g_variant_builder_add(&properties, "{sv}", "label",
                              g_variant_new_string(MenuLabel(item.text).c_str()));
        g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&properties);
}

// The menu is flat: the root (0) and the owner's items under their command ids.
GVariant* StatusNotifierItem::MenuLayout(int parent) {
    // Every layout request reads the menu afresh from the owner. Parent 0 lists each item with no
    // children; any other id returns that item alone, or empty properties when the id is unknown.
    const std::vector<plat::MenuItem>& items = ReadMenu();
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (parent == 0) {
        for (const plat::MenuItem& item : items) {
            g_variant_builder_add(
                &children, "v",
                g_variant_new("(i@a{sv}@av)", static_cast<gint32>(item.id),
                              MenuItemProperties(item), g_variant_new_array(G_VARIANT_TYPE_VARIANT,
                                                                            nullptr, 0)));
        }
        GVariantBuilder root;
        g_variant_builder_init(&root, G_VARIANT_TYPE("a{sv}"));
        // This tells the host that the root opens a submenu of its children.
        g_variant_builder_add(&root, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_new("(u(i@a{sv}@av))", m_revision, 0, g_variant_builder_end(&root),
                             g_variant_builder_end(&children));
    }
    auto found = std::find_if(items.begin(), items.end(), [parent](const plat::MenuItem& item) {
        return static_cast<int>(item.id) == parent;
    });
    GVariant* properties = found != items.end()
                               ? MenuItemProperties(*found)
                               : g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0);
    return g_variant_new("(u(i@a{sv}@av))", m_revision, parent, properties,
                         g_variant_builder_end(&children));
}

void StatusNotifierItem::OnMethod(GDBusConnection*, const char*, const char*,
                                  const char* interface, const char* method,
                                  GVariant* parameters, GDBusMethodInvocation* invocation,
                                  gpointer data) {
    // Activate maps to a left click and ContextMenu to a right click, both posted to the owner.
    // SecondaryActivate and Scroll are answered and otherwise ignored.
    auto* item = static_cast<StatusNotifierItem*>(data);
    const std::string name = method;
    if (std::string(interface) == "org.kde.StatusNotifierItem") {
        if (name == "Activate") {
            item->Notify(WM_LBUTTONUP);
        } else if (name == "ContextMenu") {
            item->Notify(WM_RBUTTONUP);
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    if (name == "GetLayout") {
        gint32 parent = 0;
        // Depth and property names are skipped, so the full flat layout with every property is
        // always returned.
        g_variant_get(parameters, "(i**)", &parent, nullptr, nullptr);
        g_dbus_method_invocation_return_value(invocation, item->MenuLayout(parent));
    } else if (name == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get(parameters, "(ai*)", &ids, nullptr);
        const std::vector<plat::MenuItem>& items = item->ReadMenu();
        GVariantBuilder found;
        g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
        // Requested ids that are not in the menu are left out of the reply, and an id shared by
        // several items is answered once for each.
        for (gint32 id = 0; g_variant_iter_next(ids, "i", &id);) {
            for (const plat::MenuItem& entry : items) {
                if (static_cast<gint32>(entry.id) == id) {
                    g_variant_builder_add(&found, "(i@a{sv})", id, item->MenuItemProperties(entry));
                }
            }
        }
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@a(ia{sv}))",
                                                            g_variant_builder_end(&found)));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const char* property = nullptr;
        // The borrowed property name points into parameters and is used only within this call.
        g_variant_get(parameters, "(i&s)", &id, &property);
        for (const plat::MenuItem& entry : item->ReadMenu()) {
            if (static_cast<gint32>(entry.id) == id) {
                // The builder's result is floating; sinking it lets it be unreffed after the
                // lookup.
                GVariant* properties = g_variant_ref_sink(item->MenuItemProperties(entry));
                GVariant* value = g_variant_lookup_value(properties, property, nullptr);
                g_variant_unref(properties);
                if (value != nullptr) {
                    g_dbus_method_invocation_return_value(invocation,
                                                          g_variant_new("(v)", value));
                    g_variant_unref(value);
                    return;
                }
            }
        }
        // Reached for an unknown id or a property the item lacks, such as "label" on a separator.
        g_dbus_method_invocation_return_dbus_error(invocation, "com.canonical.dbusmenu.Error",
                                                   "no such item or property");
    } else if (name == "Event" || name == "EventGroup") {
        // Event's single (isvu) is wrapped into a one-element array, so both calls go through one
        // loop; EventGroup's first child is already that array.
        GVariant* events = name == "Event"
                               ? g_variant_new_array(nullptr, &parameters, 1)
                               : g_variant_get_child_value(parameters, 0);
        g_variant_ref_sink(events);
        GVariantIter iter;
        g_variant_iter_init(&iter, events);
        gint32 id = 0;
        const char* kind = nullptr;
        while (g_variant_iter_next(&iter, "(i&s*u)", &id, &kind, nullptr, nullptr)) {
            // Only clicks on a real item count; the root, id 0, is never chosen.
            if (std::string(kind) == "clicked" && id > 0) {
                item->Choose(static_cast<UINT>(id));
            }
        }
        g_variant_unref(events);
        // EventGroup always answers with an empty idErrors list.
        g_dbus_method_invocation_return_value(
            invocation, name == "Event" ? nullptr : g_variant_new("(@ai)", g_variant_new_array(
                                                                               G_VARIANT_TYPE_INT32,
                                                                               nullptr, 0)));
    } else if (name == "AboutToShow") {
        // The layout is read anew on each request, so no update is ever asked for.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        GVariant* none = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        GVariant* noErrors = g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0);
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@ai@ai)", none, noErrors));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation,
                                                   "org.freedesktop.DBus.Error.UnknownMethod",
                                                   method);
    }
}

GVariant* StatusNotifierItem::ItemProperty(const std::string& name) const {
    // The same pixmaps serve as both the icon and the tooltip image; the overlay and attention
    // pixmaps are always empty.
    if (name == "IconPixmap") {
        return g_variant_ref(m_pixmaps);
    }
    if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
        return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    }
    if (name == "Category") {
        return g_variant_new_string("ApplicationStatus");
    }
    if (name == "Id") {
        return g_variant_new_string(g_get_prgname() != nullptr ? g_get_prgname() : "velkora");
    }
    if (name == "Title") {
        return g_variant_new_string(m_title.c_str());
    }
    if (name == "Status") {
        return g_variant_new_string("Active");
    }
    if (name == "WindowId") {
        return g_variant_new_int32(0);
    }
    if (name == "ToolTip") {
        // The tooltip is: no icon name, the item's pixmaps, the title as heading, and an empty
        // body.
        return g_variant_new("(s@a(iiay)ss)", "", m_pixmaps, m_title.c_str(), "");
    }
    if (name == "ItemIsMenu") {
        return g_variant_new_boolean(FALSE);
    }
    if (name == "Menu") {
        return g_variant_new_object_path(kMenuPath);
    }
    // Only the icon, overlay, attention and movie names fall through here, all declared as
    // strings.
    return g_variant_new_string("");  // the icon, overlay and attention names: none
}

GVariant* StatusNotifierItem::OnProperty(GDBusConnection*, const char*, const char*,
                                         const char* interface, const char* property, GError**,
                                         gpointer data) {
    const auto* item = static_cast<const StatusNotifierItem*>(data);
    const std::string name = property;
    if (std::string(interface) == "org.kde.StatusNotifierItem") {
        return item->ItemProperty(name);
    }
    // For the menu interface: version 3, no icon theme paths, left-to-right text, and "normal" for
    // Status.
    if (name == "Version") {
        return g_variant_new_uint32(3);
    }
    if (name == "IconThemePath") {
        return g_variant_new_strv(nullptr, 0);
    }
    return g_variant_new_string(name == "TextDirection" ? "ltr" : "normal");
}

StatusNotifierItem* NewStatusNotifierItem(const TrayTarget& target, const std::string& title,
                                          HICON icon) {
    auto item = std::make_unique<StatusNotifierItem>(target, title, Pixmaps(icon));
    // If registration fails, the unique_ptr deletes the item, and its destructor undoes whatever
    // Register had done; callers then get null.
    return item->Register() ? item.release() : nullptr;
}

void DeleteStatusNotifierItem(StatusNotifierItem* item) {
    delete item;
}

bool TakeRemoteMenuChoice(const std::vector<plat::MenuItem>& items, UINT* chosen) {
    // Outside an exchange the owner is told to show its own menu. Inside one, its items are
    // recorded, and the choice is reported only if one of them still has that id, so a command
    // from a changed menu picks nothing (0).
    if (!g_remote.active) {
        return false;
    }
    g_remote.items = items;
    const bool offered = std::any_of(items.begin(), items.end(), [](const plat::MenuItem& item) {
        return item.id == g_remote.choice;
    });
    *chosen = offered ? g_remote.choice : 0;
    return true;
}

}  // namespace gtkui
