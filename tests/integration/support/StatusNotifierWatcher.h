// A stand-in for the desktop's StatusNotifierWatcher, on a bus given by its address: it takes the
// watcher's name and keeps the items registered with it while their names live. It serves on a
// thread and a connection of its own, so that the test's own thread may pump the items it runs.
#pragma once

#include <gio/gio.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

// The top-level entries of a D-Bus menu, id and label, from a GetLayout reply.
std::vector<std::pair<int, std::string>> MenuEntries(GVariant* layoutReply);

class StatusNotifierWatcher {
public:
    explicit StatusNotifierWatcher(const std::string& busAddress);
    ~StatusNotifierWatcher();
    StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
    StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

    // The bus names of the items registered and still on the bus, oldest first.
    std::vector<std::string> Items() const;

private:
    static void OnMethod(GDBusConnection*, const char* sender, const char*, const char*,
                         const char* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data);
    static GVariant* OnProperty(GDBusConnection*, const char*, const char*, const char*,
                                const char* property, GError**, gpointer data);
    static void OnNameOwnerChanged(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GVariant* parameters, gpointer data);

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_bus = nullptr;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<std::string> m_items;
};

}  // namespace testing_support
