/*
 * Replaces getaddrinfo for the test program: a lookup of kHeldHost signals that it is waiting,
 * blocks until ReleaseHeldLookups, and then fails with EAI_NONAME, while other names go to the
 * next getaddrinfo found by dlsym(RTLD_NEXT). A mutex and condition variable guard two flags
 * shared by the lookup thread and the test thread. Both flags are only ever set, never cleared, so
 * after one release every later lookup of the held name fails at once.
 */
#include "support/HeldResolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// g_lock guards both flags; g_changed wakes the waiting test and the held lookups.
std::mutex g_lock;
std::condition_variable g_changed;
// Set when the first held lookup starts waiting, and never reset.
bool g_held = false;
bool g_released = false;

}  // namespace

namespace testing_support {

// The predicate form also sees a lookup that started before this wait began.
bool WaitForHeldLookup(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(g_lock);
    return g_changed.wait_for(guard, timeout, [] { return g_held; });
}

// The flag is set under the lock and the notification sent after it is released; because the
// waiters check the flag, no wakeup is lost.
void ReleaseHeldLookups() {
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_released = true;
    }
    g_changed.notify_all();
}

}  // namespace testing_support

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result) {
    // Only an exact name match is held; a null node goes on to the next resolver.
    if (node != nullptr && std::strcmp(node, testing_support::kHeldHost) == 0) {
        std::unique_lock<std::mutex> guard(g_lock);
        g_held = true;
        g_changed.notify_all();
        // The test is woken first, then this thread waits until release.
        g_changed.wait(guard, [] { return g_released; });
        return EAI_NONAME;
    }
    using Resolver = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    // Found once, on the first lookup of any other name, as the next definition of getaddrinfo
    // after this one.
    static const auto real = reinterpret_cast<Resolver>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    // EAI_SYSTEM when no next definition can be found.
    return real != nullptr ? real(node, service, hints, result) : EAI_SYSTEM;
}
