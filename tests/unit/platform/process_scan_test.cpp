/*
 * Tests the Linux running-program scan on a fake proc folder built by AddProcess, then once on the
 * real machine. For each numeric folder the scan picks one name, as the cases show: the last
 * component of a full Windows path in cmdline, else the name the exe link points to, else comm.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/posix/process_scan.h"
#include "platform/processes.h"
#include "support/TestEnvironment.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// An empty exe makes no link, like a kernel thread whose exe cannot be followed.
void AddProcess(const std::string& proc, const std::string& pid, const std::string& cmdline,
                const std::string& exe, const std::string& comm) {
    const std::string folder = proc + "/" + pid;
    fs::create_directories(folder);
    WriteFile(folder + "/cmdline", cmdline);
    WriteFile(folder + "/comm", comm + "\n");
    if (!exe.empty()) {
        fs::create_symlink(exe, folder + "/exe");
    }
}

TEST(ProcessScan, ProgramNamesOfWindowsAndLinuxPrograms) {
    TempDir root;
    const std::string proc = root.path();
    // comm holds only 15 characters, "sunflowerTools.", so the full name comes from the Windows
    // path in cmdline, read up to its first NUL so "-x" is ignored.
    AddProcess(proc, "100", "C:\\Program Files\\Sunflower\\sunflowerTools.exe\0-x\0"s,
               "/usr/lib/wine/wine64-preloader", "sunflowerTools.");
    AddProcess(proc, "101", "\\\\cafe-host\\share\\QQmenu.exe\0"s, "/usr/bin/wine", "QQmenu.exe");
    AddProcess(proc, "102", "bash\0-l\0"s, "/usr/bin/bash", "bash");
    // The " (deleted)" suffix on the exe link is cut, giving the full program name.
    AddProcess(proc, "103", "/opt/x/a-very-long-program-name\0"s,
               "/opt/x/a-very-long-program-name (deleted)", "a-very-long-pro");
    AddProcess(proc, "104", "", "", "kthreadd");                // no link to follow: its short name
    AddProcess(proc, "105", "C:\0"s, "/usr/bin/wine", "wine");  // not a full Windows path
    AddProcess(proc, "self", "C:\\x\\self.exe\0"s, "", "self");  // not a process id
    // A folder with no files gives no name and no failure.
    fs::create_directories(proc + "/106");                       // ended while being read
    AddProcess(proc, "107", "C:\\Games/wbc.exe\0"s, "/usr/bin/wine", "wbc.exe");  // "/" too
    // A folder names no program: the executable it runs does.
    AddProcess(proc, "108", "C:\\Games\\\0"s, "/usr/bin/wine-preloader", "wine-preloader");

    std::vector<std::wstring> names = plat::linux_proc::ProgramNamesUnder(proc);
    // Sorted so the comparison does not depend on the order the scan returns.
    std::sort(names.begin(), names.end());
    const std::vector<std::wstring> expected = {
        L"QQmenu.exe",         L"a-very-long-program-name", L"bash",   L"kthreadd",
        L"sunflowerTools.exe", L"wbc.exe",                  L"wine",   L"wine-preloader"};
    EXPECT_EQ(names, expected);
}

TEST(ProcessScan, ThisMachineRunsThisTest) {
    const std::vector<std::wstring> names = plat::RunningProgramNames();
    // The test binary's own process must appear under its program name.
    EXPECT_NE(std::find(names.begin(), names.end(), L"velkora_linux_readings_tests"), names.end());
}

}  // namespace
