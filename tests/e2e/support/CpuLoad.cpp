/*
 * Forks one busy-looping child per online processor, or one when sysconf reports none. Each child
 * dies when the test process dies, when its alarm runs out after the limit, or when the destructor
 * kills and then reaps it.
 */
#include "support/CpuLoad.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace e2e {

CpuLoad::CpuLoad(std::chrono::seconds limit) {
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < (processors > 0 ? processors : 1); ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // no spinning orphan when the test crashes
            ::alarm(static_cast<unsigned>(limit.count()));  // nor when it forgets to stop us
            // The volatile counter keeps the empty loop from being optimised away, so the worker
            // really spins.
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
        }
        if (pid < 0) {
            throw std::runtime_error("cannot start the load");
        }
        m_workers.push_back(pid);
    }
}

CpuLoad::~CpuLoad() {
    for (pid_t pid : m_workers) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

}  // namespace e2e
