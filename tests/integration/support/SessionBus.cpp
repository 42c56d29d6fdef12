/*
 * Starts a private dbus-daemon for one test. It makes a temporary folder, writes a session
 * configuration that listens in that folder, forks and execs the daemon, and reads the address the
 * daemon prints back through a pipe. The address is exported as DBUS_SESSION_BUS_ADDRESS for
 * whatever in the process connects to the session bus. The destructor stops the daemon by its
 * process id, reaps it, unsets the variable and removes the folder. The constructor throws when
 * the folder, the pipe or the daemon cannot be set up.
 */
#include "support/SessionBus.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

SessionBus::SessionBus() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velkora-bus-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is passed through
    // data() and then kept as the folder.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create the bus folder");
    }
    m_folder = pattern;
    const std::string config = m_folder + "/session.conf";
    // unix:dir= has the daemon create its socket inside the folder, so removing the folder also
    // removes the socket; the default policy lets any connection own any name.
    std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" << m_folder << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    m_pid = ::fork();
    // Child: the parent-death signal stops the daemon if the test process dies, and _exit(127)
    // ends a failed exec without running the parent's exit handlers.
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray bus when a test crashes
        ::close(pipeFds[0]);
        const std::string configOption = "--config-file=" + config;
        // The daemon writes its address and a newline to this inherited pipe descriptor.
        const std::string printOption = "--print-address=" + std::to_string(pipeFds[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nosyslog", configOption.c_str(),
                 printOption.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent closed its write end first, so a failed fork or a daemon that dies leaves read at
    // end of file, m_address empty, and the throw below.
    char c = 0;
    while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') {
        m_address += c;
    }
    ::close(pipeFds[0]);
    if (m_pid < 0 || m_address.empty()) {
        throw std::runtime_error("dbus-daemon did not start");
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

SessionBus::~SessionBus() {
    // m_pid is positive only for a started child; waitpid reaps it so no zombie remains.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

}  // namespace testing_support
