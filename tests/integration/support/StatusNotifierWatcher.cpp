/*
 * Serves the org.kde.StatusNotifierWatcher interface on a bus given by its address, and separately
 * reads the top-level entries of D-Bus menu layouts. The watcher runs on its own thread, with its
 * own main context and connection. The constructor blocks until that thread has connected,
 * exported the object, subscribed to NameOwnerChanged and asked for the watcher's name, and it
 * throws if the name was not won. After that, method calls add item names to m_items and name
 * departures remove them, both on the watcher's thread under m_lock, while Items hands a copy to
 * any other thread. The destructor quits the loop so the thread can close its connection.
 */
#include "support/StatusNotifierWatcher.h"

#include <algorithm>
#include <future>
#include <stdexcept>

namespace testing_support {

namespace {

// Introspection data for the exported object; only its first interface is registered, and the
// vtable answers its methods and properties. The signals are declared, but nothing here emits
// them.
constexpr const char* kInterface = R"XML(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>)XML";

}  // namespace

// The reply is (revision, (id, properties, children)), and each child is a variant boxing the same
// (id, properties, children) triple, whose own children are skipped here. Every value taken with @
// or get_child_value is a new reference, released per child and after the loop.
std::vector<std::pair<int, std::string>> MenuEntries(GVariant* layoutReply) {
    std::vector<std::pair<int, std::string>> entries;
    GVariant* children = nullptr;
    g_variant_get(layoutReply, "(u(i*@av))", nullptr, nullptr, nullptr, &children);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
        GVariant* boxed = g_variant_get_child_value(children, i);
        GVariant* child = g_variant_get_variant(boxed);
        gint32 id = 0;
        GVariant* properties = nullptr;
        g_variant_get(child, "(i@a{sv}*)", &id, &properties, nullptr);
        const char* label = nullptr;
        if (!g_variant_lookup(properties, "label", "&s", &label)) {
            label = "";
        }
        // The label is borrowed from properties through "&s", so it is copied into the std::string
        // here, before properties is released.
        entries.emplace_back(id, label);
        g_variant_unref(properties);
        g_variant_unref(child);
        g_variant_unref(boxed);
    }
    g_variant_unref(children);
    return entries;
}

StatusNotifierWatcher::StatusNotifierWatcher(const std::string& busAddress) {
    // The context is made thread-default only inside the thread, so the connection created there
    // and every callback it registers dispatch on that thread's loop, not on the test's thread.
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    // Capturing ready by reference holds because the constructor waits on its future before it
    // returns or throws.
    std::promise<bool> ready;
    m_thread = std::thread([this, busAddress, &ready] {
        g_main_context_push_thread_default(m_context);
        m_bus = g_dbus_connection_new_for_address_sync(
            busAddress.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        bool owned = false;
        if (m_bus != nullptr) {
            GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
            static const GDBusInterfaceVTable vtable{OnMethod, OnProperty, nullptr, {}};
            g_dbus_connection_register_object(m_bus, "/StatusNotifierWatcher",
                                              info->interfaces[0], &vtable, this, nullptr,
                                              nullptr);
            g_dbus_node_info_unref(info);
            // There is no arg0 filter, so every NameOwnerChanged on the bus reaches
            // OnNameOwnerChanged, which picks out departures itself.
            g_dbus_connection_signal_subscribe(
                m_bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                "/org/freedesktop/DBus", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnNameOwnerChanged,
                this, nullptr);
            // Flag 4 asks the bus not to queue the request. A reply of 1 means this connection
            // became the primary owner; any other reply, or a failed call, leaves owned false.
            GVariant* reply = g_dbus_connection_call_sync(
                m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4U),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
            if (reply != nullptr) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        // Set before the loop runs, so the constructor can return. On failure the thread skips the
        // loop and goes straight to cleanup, which the constructor joins before throwing.
        ready.set_value(owned);
        if (owned) {
            g_main_loop_run(m_loop);
        }
        if (m_bus != nullptr) {
            g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
            g_object_unref(m_bus);
        }
        g_main_context_pop_thread_default(m_context);
    });
    if (!ready.get_future().get()) {
        m_thread.join();
        throw std::runtime_error("the stand-in watcher could not take its name");
    }
}

// Quitting makes g_main_loop_run return on the thread, which then closes and releases the
// connection. The loop and context are released only after the join, once the thread no longer
// uses them.
StatusNotifierWatcher::~StatusNotifierWatcher() {
    g_main_loop_quit(m_loop);
    m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
}

// Returns a copy taken under the lock, because the watcher's thread may change m_items at any
// moment.
std::vector<std::string> StatusNotifierWatcher::Items() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items;
}

void StatusNotifierWatcher::OnMethod(GDBusConnection*, const char* sender, const char*,
                                     const char*, const char* method, GVariant* parameters,
                                     GDBusMethodInvocation* invocation, gpointer data) {
    auto* watcher = static_cast<StatusNotifierWatcher*>(data);
    // Only item registration is recorded. RegisterStatusNotifierHost, and any other call, gets an
    // empty successful reply.
    if (std::string(method) == "RegisterStatusNotifierItem") {
        const char* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        // An item may give its object path alone; it is then known by its connection's name.
        const std::string name = service[0] == '/' ? sender : service;
        std::lock_guard<std::mutex> guard(watcher->m_lock);
        // A name already present keeps its place, so the list holds no duplicates and stays in
        // first-registration order; for example, ":1.5" registering twice leaves one entry.
        if (std::find(watcher->m_items.begin(), watcher->m_items.end(), name) ==
            watcher->m_items.end()) {
            watcher->m_items.push_back(name);
        }
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* StatusNotifierWatcher::OnProperty(GDBusConnection*, const char*, const char*,
                                            const char*, const char* property, GError**,
                                            gpointer data) {
    const auto* watcher = static_cast<const StatusNotifierWatcher*>(data);
    const std::string name = property;
    if (name == "RegisteredStatusNotifierItems") {
        // The pointers point into items, a local copy that lives until the return, so they stay
        // valid while the variant is built.
        std::vector<const char*> names;
        const std::vector<std::string> items = watcher->Items();
        for (const auto& item : items) {
            names.push_back(item.c_str());
        }
        return g_variant_new_strv(names.data(), static_cast<gssize>(names.size()));
    }
    if (name == "IsStatusNotifierHostRegistered") {
        // Always reports a host, whether or not one registered.
        return g_variant_new_boolean(TRUE);
    }
    // Any other property, ProtocolVersion among them, reads as 0.
    return g_variant_new_int32(0);
}

void StatusNotifierWatcher::OnNameOwnerChanged(GDBusConnection*, const char*, const char*,
                                               const char*, const char*, GVariant* parameters,
                                               gpointer data) {
    auto* watcher = static_cast<StatusNotifierWatcher*>(data);
    const char* name = nullptr;
    const char* newOwner = nullptr;
    g_variant_get(parameters, "(&s&s&s)", &name, nullptr, &newOwner);
    // An empty new owner means the name has left the bus. Items recorded by a connection's unique
    // name, as path-only registrations are, go away with that connection. A name that was never
    // registered removes nothing.
    if (newOwner[0] == '\0') {
        std::lock_guard<std::mutex> guard(watcher->m_lock);
        watcher->m_items.erase(std::remove(watcher->m_items.begin(), watcher->m_items.end(), name),
                               watcher->m_items.end());
    }
}

}  // namespace testing_support
