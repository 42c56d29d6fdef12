// A private D-Bus session bus for tests: dbus-daemon with a configuration of its own, listening
// in a folder of its own, stopped by its process id. Points DBUS_SESSION_BUS_ADDRESS at it.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    std::string m_folder;
    std::string m_address;
    pid_t m_pid = -1;
};

}  // namespace testing_support
