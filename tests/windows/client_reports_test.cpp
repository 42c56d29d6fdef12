// velkora.exe's installer and uninstaller switches under Wine, against platform-sim
// (with-platform-sim.sh): each sends its one report with the query the statistics service reads,
// and ends with 0 without ever showing a window.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "ClientProgram.h"
#include "SimLog.h"

namespace {

using namespace std::chrono_literals;

struct ClientRun {
    DWORD exitCode = 12345;
    bool ended = false;
    bool windowShown = false;
};

ClientRun RunClient(const std::wstring& program, const std::wstring& switches) {
    ClientRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\" " + switches;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return run;
    }
    CloseHandle(process.hThread);
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!run.ended && std::chrono::steady_clock::now() < until) {
        run.windowShown = run.windowShown ||
                          !win32_testing::VisibleWindowsOf(process.dwProcessId).empty();
        run.ended = WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0;
    }
    if (!run.ended) {
        TerminateProcess(process.hProcess, 99);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    return run;
}

TEST(ClientReportsUnderWine, InstallAndUninstallSendTheirReportAndEndWithoutAWindow) {
    // The common fields: the build's item, the game, the event, referrer and user,
    // the installation's GUID, the machine id (32 hex digits), not a café, the client's version.
    const std::string common =
        "/controller/istat\\.controller\\.php\\?item=[^&]{10}&platform=tivnet&game_id=237"
        "&ext_1=EVENT&ext_2=[^&]*&ext_3=[^&]*&ext_4=[0-9A-F]{32}&ext_5=[0-9a-f]{32}&ext_6=2"
        "&browser_type=[0-9]+";
    struct Case {
        const char* what;
        std::wstring switches;
        std::string query;
    };
    const std::vector<Case> cases = {
        {"install", L"/setupsucc", std::regex_replace(common, std::regex("EVENT"), "2")},
        {"uninstall", L"/uninstallsucc",
         std::regex_replace(common, std::regex("EVENT"), "6") + "&position=[12]&ext_7=[0-9]{0,8}"},
    };
    win32_testing::ProgramFolder folder(L"velkora-reports-", VELKORA_EXE);
    ASSERT_TRUE(folder.copied());
    std::size_t sent = 0;
    for (const Case& c : cases) {
        const ClientRun run = RunClient(folder.program(), c.switches);
        EXPECT_TRUE(run.ended) << c.what;
        EXPECT_EQ(run.exitCode, 0u) << c.what;
        EXPECT_FALSE(run.windowShown) << c.what;
        const std::vector<std::string> targets = win32_testing::ReportTargets();
        ASSERT_EQ(targets.size(), ++sent) << c.what << ": one report a run";
        EXPECT_TRUE(std::regex_match(targets.back(), std::regex(c.query)))
            << c.what << ": " << targets.back();
    }
}

}  // namespace
