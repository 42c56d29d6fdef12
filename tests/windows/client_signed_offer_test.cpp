// A signed offer under Wine, against platform-sim (with-platform-sim.sh, which signs the version
// file with the test key the build trusts and serves the command-line probe as the upgrader). The
// client is a test build whose fake engine loads every page, since the update check starts once
// the login page has loaded and Wine has no HTML engine. The offer is accepted as a player does;
// the genuine upgrader then runs with exactly " /S", a tampered one never runs and the windows
// come back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ClientProgram.h"
#include "Win32Pump.h"

#include <shlobj.h>

namespace {

using namespace std::chrono_literals;

std::string ReadText(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string SimLog() {
    const char* log = std::getenv("VELKORA_SIM_LOG");
    return log == nullptr ? std::string()
                          : ReadText(win32_testing::WindowsPath(
                                std::wstring(log, log + std::char_traits<char>::length(log))));
}

// The offer's message box, once the client shows it.
HWND OfferBox(DWORD processId) {
    for (HWND hwnd : win32_testing::VisibleWindowsOfProcess(processId)) {
        wchar_t title[16] = {};
        GetWindowTextW(hwnd, title, 16);
        if (std::wstring(title) == L"升级提醒") {
            return hwnd;
        }
    }
    return nullptr;
}

class ClientWithFakePages {
public:
    ClientWithFakePages() : m_folder(L"velkora-offer-", VELKORA_FAKE_PAGES_EXE) {
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, temp);
        m_probeOut = std::wstring(temp) + L"velkora-offer-probe-" +
                     std::to_wstring(GetCurrentProcessId()) + L".txt";
        DeleteFileW(m_probeOut.c_str());
        // An upgrader started by an earlier test recorded its version in the session's data
        // folder, and a client does not offer that version again.
        wchar_t appData[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) {
            DeleteFileW((std::wstring(appData) + L"\\zu_vazez\\Upgrade\\LastUpgrade.ini").c_str());
        }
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

    // Accepts the offer with the box's one button.
    bool AcceptOffer() {
        HWND box = nullptr;
        if (!win32_testing::PumpUntil([&] { return (box = OfferBox(m_process.dwProcessId)); },
                                      60s)) {
            return false;
        }
        return PostMessageW(box, WM_COMMAND, IDOK, 0) != FALSE;
    }

    std::string ProbeRecord() const { return ReadText(m_probeOut); }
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
