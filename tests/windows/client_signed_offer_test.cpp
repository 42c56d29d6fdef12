// A signed offer under Wine, against platform-sim (with-platform-sim.sh, which signs the version
// file with the test key the build trusts and serves the command-line probe as the upgrader). The
// client is a test build whose fake engine loads every page, since the update check starts once
// the login page has loaded and Wine has no HTML engine. The offer is accepted as a player does;
// the genuine upgrader then runs with exactly " /S", a tampered one never runs and the windows
// come back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ClientProgram.h"
#include "SimLog.h"
#include "UpgradeOffer.h"

namespace {

using namespace std::chrono_literals;
using win32_testing::SimLog;

class ClientWithFakePages {
public:
    ClientWithFakePages() : m_folder(L"velkora-offer-", VELKORA_FAKE_PAGES_EXE) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        m_probeOut = std::wstring(temp) + L"velkora-offer-probe-" +
                     std::to_wstring(GetCurrentProcessId()) + L".txt";
        DeleteFileW(m_probeOut.c_str());
        win32_testing::ForgetLastUpgrade();
        // The client's environment, and so the upgrader's.
        SetEnvironmentVariableW(L"VELKORA_PROBE_OUT", m_probeOut.c_str());
    }
    ~ClientWithFakePages() {
        if (m_process.hProcess != nullptr) {
            if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(m_process.hProcess, 99);
            }
            CloseHandle(m_process.hProcess);
        }
        DeleteFileW(m_probeOut.c_str());
    }

    bool Start() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + m_folder.program() + L"\"";
        if (!m_folder.copied() ||
            !CreateProcessW(m_folder.program().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            0, nullptr, nullptr, &startup, &m_process)) {
            return false;
        }
        CloseHandle(m_process.hThread);
        return true;
    }

    bool AcceptOffer() { return win32_testing::AcceptUpgradeOffer(m_process.dwProcessId); }

    std::string ProbeRecord() const { return win32_testing::ReadText(m_probeOut); }
    DWORD processId() const { return m_process.dwProcessId; }

    // The exit code once it ended, 12345 when it did not within the limit.
    DWORD WaitForExit() {
        DWORD code = 12345;
        if (WaitForSingleObject(m_process.hProcess, 60000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(m_process.hProcess, &code);
        }
        return code;
    }

private:
    win32_testing::ProgramFolder m_folder;
    std::wstring m_probeOut;
    PROCESS_INFORMATION m_process{};
};

TEST(SignedOfferWithFakePagesUnderWine, GenuineUpgraderRunsWithExactlySlashS) {
    ClientWithFakePages client;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.AcceptOffer()) << "no offer shown; platform-sim saw:\n" << SimLog();
    EXPECT_TRUE(win32_testing::PumpUntil([&] { return !client.ProbeRecord().empty(); }, 60s))
        << "the upgrader did not run; platform-sim saw:\n" << SimLog();
    EXPECT_EQ(client.ProbeRecord(), " /S\n");
    EXPECT_EQ(client.WaitForExit(), 0u) << "the client goes once the upgrader runs";
}

TEST(SignedOfferWithFakePagesUnderWine, TamperedUpgraderIsNotRunAndTheWindowsComeBack) {
    ClientWithFakePages client;
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.AcceptOffer()) << "no offer shown; platform-sim saw:\n" << SimLog();
    // Hidden for the download, then back once the upgrader failed its check.
    ASSERT_TRUE(win32_testing::PumpUntil(
        [&] {
            return SimLog().find("/Rared_Uruvir.exe") != std::string::npos &&
                   win32_testing::VisibleWindowsOf(client.processId()).size() == 2;
        },
        60s))
        << "platform-sim saw:\n" << SimLog();
    EXPECT_EQ(client.ProbeRecord(), "") << "a tampered upgrader ran";
    for (const win32_testing::ClientWindow& window :
         win32_testing::VisibleWindowsOf(client.processId())) {
        if ((window.exStyle & WS_EX_TOOLWINDOW) != 0) {  // the login window
            PostMessageW(window.hwnd, WM_CLOSE, 0, 0);
        }
    }
    EXPECT_EQ(client.WaitForExit(), 0u);
}

}  // namespace
