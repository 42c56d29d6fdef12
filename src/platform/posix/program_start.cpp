// Starting another program the way the client needs it: detached, without a shell, so that no
// character of a path is ever interpreted.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <string>
#include <vector>

#include "platform/processes.h"
#include "platform/text.h"

extern char** environ;

namespace plat {

namespace {

// Closes the actions and the attributes however the start went.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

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

    SpawnSetup setup;
    for (int stream = 0; stream < 3; ++stream) {
        if (posix_spawn_file_actions_addopen(&setup.actions, stream, "/dev/null",
                                             stream == 0 ? O_RDONLY : O_WRONLY, 0) != 0) {
            return false;
        }
    }
    // Nothing of the client's but the three streams: no socket of a running transfer, no file of
    // the toolkit's, whether or not it was opened close-on-exec.
    if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0) {
        return false;
    }
    // Every signal at its default and none blocked, whatever the client ignores or blocks; a
    // session of its own, so that it outlives the client and its terminal.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    if (posix_spawnattr_setsigdefault(&setup.attributes, &all) != 0 ||
        posix_spawnattr_setsigmask(&setup.attributes, &none) != 0 ||
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF |
                                                        POSIX_SPAWN_SETSIGMASK |
                                                        POSIX_SPAWN_SETSID) != 0) {
        return false;
    }
    pid_t child = 0;
    // The child is not waited for: the client ends right after it starts the upgrader, and
    // init reaps it then.
    return posix_spawn(&child, texts[0].c_str(), &setup.actions, &setup.attributes, argv.data(),
                       environ) == 0;
}

}  // namespace plat
