// Starting another program the way the client needs it: detached, without a shell, so that no
// character of a path is ever interpreted, and with nothing of the client's but its three
// standard streams (on the null device).
//
// fork and execve rather than posix_spawn: glibc's posix_spawn sets its own internal signals (32
// and 33) to "ignored" in the child, and an ignored signal stays ignored across exec. Between
// fork and exec the child makes async-signal-safe calls only.
//
// The program is a grandchild: the child forks it and ends at once, and the client reaps the
// child before it returns. A program the client outlives (iconAnimate.exe) would otherwise stay a
// zombie for the client's whole life, and nothing else in the client waits for its children.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/text.h"

extern char** environ;

namespace plat {

namespace {

// The kernel's sigaction, for the signals the C library will not let a program change.
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    unsigned long long mask;
};

void DefaultDisposition(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal, &action, nullptr) == 0 || errno != EINVAL) {
        return;
    }
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    KernelSigaction kernel{SIG_DFL, 0, nullptr, 0};
    ::syscall(SYS_rt_sigaction, signal, &kernel, nullptr, sizeof kernel.mask);
#endif
}

[[noreturn]] void Fail(int report) {
    const int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// In the child: the streams on the null device, every other descriptor closed but the report
// pipe (close-on-exec), every signal at its default and none blocked, a session of its own.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv, int report) {
    const int null = ::open("/dev/null", O_RDWR);
    if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 || ::dup2(null, 2) < 0) {
        Fail(report);
    }
    const int keep = report > null ? report : null;
    for (int fd = 3; fd < keep; ++fd) {
        if (fd != report) {
            ::close(fd);
        }
    }
    if (null > 2 && null != report) {
        ::close(null);
    }
    if (::syscall(SYS_close_range, keep + 1, ~0U, 0) != 0) {
        Fail(report);
    }
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            DefaultDisposition(signal);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    if (::sigprocmask(SIG_SETMASK, &none, nullptr) != 0 || ::setsid() < 0) {
        Fail(report);
    }
    ::execve(path, argv, environ);
    Fail(report);
}

}  // namespace

bool StartProgram(const std::wstring& path, const std::vector<std::wstring>& arguments) {
    std::vector<std::string> texts{ToUtf8(path)};
    for (const std::wstring& argument : arguments) {
        texts.push_back(ToUtf8(argument));
    }
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    // The child tells through this pipe why it could not become the program; an exec that
    // worked closes it with nothing written.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        // _Fork runs no fork handlers: the child of a threaded process may not take their locks.
        const pid_t program = ::_Fork();
        if (program == 0) {
            BecomeProgram(texts[0].c_str(), argv.data(), report[1]);
        }
        if (program < 0) {
            Fail(report[1]);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The program (or the child, when it could not fork) tells through the pipe why it could not
    // start; an exec that worked closes the pipe's last writer with nothing written.
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A program that failed ends by itself; init (or the session's subreaper) reaps it, as it
    // reaps the ones that run.
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace plat
