// An upgrader for the end-to-end tests: records how the client started it, in $HOME/probe.log,
// and ends. The arguments, the open descriptors, the ignored and blocked signals (as the kernel
// shows them in /proc, hex masks), whether it leads a session of its own, and the modes of its
// file and folder.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string StatusField(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream value(line.substr(name.size() + 1));
            std::string mask;
            value >> mask;
            return mask;
        }
    }
    return "?";
}

// The descriptors open now, apart from the one that reads the list.
std::string OpenDescriptors() {
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return "?";
    }
    const int own = dirfd(dir);
    std::string list;
    for (int fd = 0; fd < 1024; ++fd) {
        if (fd != own && fcntl(fd, F_GETFD) != -1) {
            list += (list.empty() ? "" : " ") + std::to_string(fd);
        }
    }
    closedir(dir);
    return list;
}

std::string Mode(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return "?";
    }
    char text[8];
    std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(info.st_mode & 07777));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fds = OpenDescriptors();  // before the log adds one
    const char* home = std::getenv("HOME");
    std::ofstream log(std::string(home != nullptr ? home : "/tmp") + "/probe.log", std::ios::app);
    std::string args;
    for (int i = 1; i < argc; ++i) {
        args += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    const std::string self = argv[0];
    log << "args: " << args << "\n"
        << "fds: " << fds << "\n"
        << "ignored: " << StatusField("SigIgn") << "\n"
        << "blocked: " << StatusField("SigBlk") << "\n"
        << "session leader: " << (getsid(0) == getpid() ? "yes" : "no") << "\n"
        << "file mode: " << Mode(self) << "\n"
        << "folder mode: " << Mode(self.substr(0, self.rfind('/'))) << "\n";
    return 0;
}
