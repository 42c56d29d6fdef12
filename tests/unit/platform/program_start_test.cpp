#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/processes.h"
#include "support/TestEnvironment.h"

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// A program the client starts and outlives must not stay its zombie: the client never waits for
// it. Once StartProgram has returned, this process has no child left to reap, whether the
// program started or not.
TEST(ProgramStart, LeavesNoChildToReap) {
    TempDir dir;
    const std::string mark = dir.path() + "/started";
    ASSERT_TRUE(plat::StartProgram(L"/bin/sh", {L"-c", L"echo yes > \"$0\"",
                                                std::wstring(mark.begin(), mark.end())}));
    EXPECT_FALSE(plat::StartProgram(dir.wpath() + L"missing", {}));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // The program did run, in the background.
    for (int i = 0; i < 1000 && ReadFile(mark) != "yes\n"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ReadFile(mark), "yes\n");
}

}  // namespace
