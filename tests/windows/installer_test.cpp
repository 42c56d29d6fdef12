// VelkoraSetup.exe under Wine, against platform-sim (with-platform-sim.sh): the silent install
// and uninstall, each with its one report, what they leave and remove; the installed client's
// start; and the upgrade from a signed offer, through the installer of a later version built from
// the same sources. The upgrade needs the login page loaded, and Wine has no HTML engine, so its
// installers carry the test build whose fake engine loads every page.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ClientProgram.h"
#include "SimLog.h"
#include "UpgradeOffer.h"
#include "Win32Pump.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

using namespace std::chrono_literals;
using win32_testing::ReportTargets;
using win32_testing::SimLog;

const wchar_t* const kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velkora";

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? path : L"";
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The value of the uninstall key, empty when it or the key is missing.
std::wstring UninstallValue(const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                        &size) == ERROR_SUCCESS
               ? value
               : L"";
}

std::wstring Setting(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[256] = {};
    GetPrivateProfileStringW(section, key, L"<none>", value, 256, file.c_str());
    return value;
}

// "A.B.C.D" of a program's version resource.
std::wstring FileVersion(const std::wstring& program) {
    DWORD ignored = 0;
    std::vector<char> data(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT size = 0;
    if (data.empty() || !GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(data.size()),
                                             data.data()) ||
        !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &size)) {
        return L"";
    }
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionMS)) + L"." +
           std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

// The program a shortcut starts, empty when it is no shortcut.
std::wstring ShortcutTarget(const std::wstring& link) {
    std::wstring target;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shellLink)))) {
        return target;
    }
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t path[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0))) {
            target = path;
        }
        file->Release();
    }
    shellLink->Release();
    return target;
}

// The install (event 2) and uninstall (event 6) reports platform-sim received.
std::vector<std::string> Reports(const char* event) {
    std::vector<std::string> found;
    for (const std::string& target : ReportTargets()) {
        if (target.find(std::string("&ext_1=") + event + "&") != std::string::npos) {
            found.push_back(target);
        }
    }
    return found;
}

std::string InstallationId(const std::string& report) {
    std::smatch match;
    return std::regex_search(report, match, std::regex("&ext_4=([^&]*)")) ? match[1].str() : "";
}

struct ProcessRun {
    bool ended = false;
    DWORD exitCode = 12345;
    bool windowShown = false;
};

// Runs a command line to its end, watching whether its process shows a window.
ProcessRun RunToEnd(std::wstring commandLine, std::chrono::seconds limit = 120s) {
    ProcessRun run;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return run;
    }
    CloseHandle(process.hThread);
    run.ended = win32_testing::PumpUntil(
        [&] {
            run.windowShown = run.windowShown ||
                              !win32_testing::VisibleWindowsOfProcess(process.dwProcessId).empty();
            return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        },
        limit);
    if (!run.ended) {
        TerminateProcess(process.hProcess, 99);
    }
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    return run;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// One installation of the test's: the installer's folder (the default one when none is given),
// and on the way out an uninstall of what is still installed and the removal of the folder, so
// that the session's next test starts from a prefix without it.
class Installation {
public:
    explicit Installation(std::wstring folder = L"")
        : m_folder(folder.empty() ? KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Velkora"
                                  : folder),
          m_chosen(!folder.empty()) {
        CoInitialize(nullptr);
        win32_testing::ForgetLastUpgrade();
    }
    ~Installation() {
        if (!UninstallValue(L"QuietUninstallString").empty()) {
            Uninstall();
        }
        for (const wchar_t* name : {L"velkora.exe", L"Stavel.ini", L"Stavel.ini.lock",
                                    L"Uninstall.exe", L"notes.txt"}) {
            DeleteFileW(File(name).c_str());
        }
        RemoveDirectoryW(m_folder.c_str());
        CoUninitialize();
    }

    ProcessRun Install(const wchar_t* installer) const {
        return RunToEnd(Quoted(win32_testing::WindowsPath(installer)) + L" /S" +
                        (m_chosen ? L" /D=" + m_folder : L""));
    }

    // As the list of installed programs runs it, silently; the uninstaller goes on in a copy of
    // itself once the one started has ended, so this waits for the key and program to go.
    bool Uninstall() const {
        const ProcessRun run = RunToEnd(UninstallValue(L"QuietUninstallString"));
        return run.ended && run.exitCode == 0 &&
               win32_testing::PumpUntil(
                   [&] { return UninstallValue(L"DisplayName").empty() && !Exists(Program()); },
                   60s);
    }

    const std::wstring& folder() const { return m_folder; }
    std::wstring File(const wchar_t* name) const { return m_folder + L"\\" + name; }
    std::wstring Program() const { return File(L"velkora.exe"); }
    std::wstring Settings() const { return File(L"Stavel.ini"); }

private:
    std::wstring m_folder;
    bool m_chosen;
};

// The installed velkora.exe as the player starts it; ended by force if it is still running when
// the test is done.
class InstalledClient {
public:
    explicit InstalledClient(const Installation& installation) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = Quoted(installation.Program());
        if (CreateProcessW(installation.Program().c_str(), commandLine.data(), nullptr, nullptr,
                           FALSE, 0, nullptr, nullptr, &startup, &m_process)) {
            CloseHandle(m_process.hThread);
        }
    }
    ~InstalledClient() {
        if (m_process.hProcess != nullptr) {
            if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(m_process.hProcess, 99);
            }
            CloseHandle(m_process.hProcess);
        }
    }
    InstalledClient(const InstalledClient&) = delete;
    InstalledClient& operator=(const InstalledClient&) = delete;

    DWORD processId() const { return m_process.dwProcessId; }

    // As the player closes it; the login window is the tool window of the two.
    void CloseLoginWindow() const {
        for (const win32_testing::ClientWindow& window :
             win32_testing::VisibleWindowsOf(m_process.dwProcessId)) {
            if ((window.exStyle & WS_EX_TOOLWINDOW) != 0) {
                PostMessageW(window.hwnd, WM_CLOSE, 0, 0);
            }
        }
    }

    // The exit code once it ended, 12345 when it did not within the limit.
    DWORD WaitForExit() const {
        DWORD code = 12345;
        if (m_process.hProcess != nullptr &&
            WaitForSingleObject(m_process.hProcess, 30000) == WAIT_OBJECT_0) {
            GetExitCodeProcess(m_process.hProcess, &code);
        }
        return code;
    }

private:
    PROCESS_INFORMATION m_process{};
};

std::wstring StartMenuShortcut() {
    return KnownFolder(CSIDL_PROGRAMS) + L"\\Velkora\\Velkora.lnk";
}
std::wstring DesktopShortcut() { return KnownFolder(CSIDL_DESKTOPDIRECTORY) + L"\\Velkora.lnk"; }

std::wstring ChosenFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    return std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
}

TEST(InstallerUnderWine, SilentInstallAndUninstallEachReportOnceAndTouchOnlyWhatIsTheirs) {
    struct Case {
        const char* what;
        std::wstring folder;  // /D=, none for the default
        bool playersFile;     // one of the player's in the folder, which stays and keeps it
    };
    const std::vector<Case> cases = {
        {"the default folder, with a file of the player's", L"", true},
        {"a folder given with /D=, with a space", ChosenFolder(L"velkora installer "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t installsBefore = Reports("2").size();
        const std::size_t uninstallsBefore = Reports("6").size();
        Installation installation(c.folder);
        const ProcessRun install = installation.Install(VELKORA_SETUP);
        ASSERT_TRUE(install.ended);
        EXPECT_EQ(install.exitCode, 0u);
        EXPECT_FALSE(install.windowShown);
        EXPECT_EQ(Reports("2").size(), installsBefore + 1) << SimLog();
        EXPECT_EQ(Reports("6").size(), uninstallsBefore);

        EXPECT_EQ(FileVersion(installation.Program()), VELKORA_VERSION_TEXT);
        // The installer's values of this build: TopMost only, the others left to the client.
        EXPECT_EQ(Setting(installation.Settings(), L"Common", L"TopMost"), L"0");
        for (const wchar_t* key : {L"Refer", L"UID", L"VersionCheck", L"VersionDownLoad"}) {
            EXPECT_EQ(Setting(installation.Settings(), L"Common", key), L"<none>") << key;
        }
        for (const std::wstring& link : {StartMenuShortcut(), DesktopShortcut()}) {
            EXPECT_EQ(ShortcutTarget(link), installation.Program()) << link;
        }
        EXPECT_EQ(UninstallValue(L"DisplayVersion"), VELKORA_VERSION_TEXT);
        EXPECT_EQ(UninstallValue(L"InstallLocation"), installation.folder());
        EXPECT_EQ(UninstallValue(L"QuietUninstallString"),
                  Quoted(installation.File(L"Uninstall.exe")) + L" /S");

        const std::wstring notes = installation.File(L"notes.txt");
        if (c.playersFile) {
            ASSERT_TRUE(WritePrivateProfileStringW(L"a", L"b", L"c", notes.c_str()));
        }
        ASSERT_TRUE(installation.Uninstall()) << SimLog();
        EXPECT_EQ(Reports("6").size(), uninstallsBefore + 1) << SimLog();
        EXPECT_EQ(Reports("2").size(), installsBefore + 1);
        for (const wchar_t* name : {L"velkora.exe", L"Stavel.ini", L"Uninstall.exe"}) {
            EXPECT_FALSE(Exists(installation.File(name))) << name;
        }
        EXPECT_FALSE(Exists(KnownFolder(CSIDL_PROGRAMS) + L"\\Velkora"));
        EXPECT_FALSE(Exists(DesktopShortcut()));
        EXPECT_EQ(Exists(notes), c.playersFile);
        EXPECT_EQ(Exists(installation.folder()), c.playersFile);
    }
}

TEST(InstallerUnderWine, InstalledClientShowsItsWindowsAndBlocksInstallAndUninstallUntilClosed) {
    Installation installation(ChosenFolder(L"velkora-installed-start-"));
    ASSERT_EQ(installation.Install(VELKORA_SETUP).exitCode, 0u);
    InstalledClient client(installation);
    EXPECT_TRUE(win32_testing::PumpUntil(
        [&] { return win32_testing::VisibleWindowsOf(client.processId()).size() == 2; }, 30s));
    // Windows keeps a running program's file: the installer and the uninstaller give up, and
    // say so. The uninstaller runs in place (_?=), so that it ends only once it has done its work.
    const ProcessRun installOver = installation.Install(VELKORA_SETUP);
    EXPECT_TRUE(installOver.ended);
    EXPECT_NE(installOver.exitCode, 0u);
    const ProcessRun uninstall = RunToEnd(Quoted(installation.File(L"Uninstall.exe")) +
                                          L" /S _?=" + installation.folder());
    EXPECT_TRUE(uninstall.ended);
    EXPECT_NE(uninstall.exitCode, 0u);
    EXPECT_EQ(Reports("2").size(), 1u) << "an install that failed reported";
    EXPECT_EQ(Reports("6").size(), 0u) << "an uninstall that failed reported";
    EXPECT_TRUE(Exists(installation.Settings()));
    EXPECT_EQ(ShortcutTarget(DesktopShortcut()), installation.Program());

    client.CloseLoginWindow();
    EXPECT_EQ(client.WaitForExit(), 0u);
    EXPECT_EQ(installation.Install(VELKORA_SETUP).exitCode, 0u);
    EXPECT_EQ(Reports("2").size(), 2u);
    EXPECT_EQ(Setting(installation.Settings(), L"Common", L"RunCount"), L"1")
        << "the installer's start of the client counts no run";

    // The page control's mode, set for the program's name at its first page, goes with it.
    const auto emulation = [] {
        DWORD value = 0;
        DWORD size = sizeof value;
        return RegGetValueW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\"
                            L"FEATURE_BROWSER_EMULATION",
                            L"velkora.exe", RRF_RT_REG_DWORD, nullptr, &value,
                            &size) == ERROR_SUCCESS;
    };
    EXPECT_TRUE(emulation());
    ASSERT_TRUE(installation.Uninstall());
    EXPECT_FALSE(emulation());
}

// The installed test build, started as the player does, with the offer accepted.
class OfferedUpgradeWithFakePages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_installation.Install(VELKORA_FAKE_PAGES_SETUP).exitCode, 0u);
        ASSERT_EQ(Reports("2").size(), 1u) << SimLog();
        // As the player left it: the window kept above, a setting of their own.
        ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"TopMost", L"1", Settings().c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Player", L"Note", L"我的", Settings().c_str()));
        m_client.emplace(m_installation);
        ASSERT_TRUE(win32_testing::AcceptUpgradeOffer(m_client->processId()))
            << "no offer shown; platform-sim saw:\n" << SimLog();
    }

    std::wstring Settings() const { return m_installation.Settings(); }

    Installation m_installation{ChosenFolder(L"velkora-upgrade-")};
    std::optional<InstalledClient> m_client;
};

TEST_F(OfferedUpgradeWithFakePages, SignedUpgraderInstallsTheNewerVersionInPlaceKeepingSettings) {
    // The newer installer's own start of the client reports the install once it is in place.
    EXPECT_TRUE(win32_testing::PumpUntil([] { return Reports("2").size() == 2; }, 120s))
        << SimLog();
    EXPECT_EQ(m_client->WaitForExit(), 0u);

    EXPECT_EQ(FileVersion(m_installation.Program()), VELKORA_NEXT_VERSION_TEXT);
    EXPECT_EQ(UninstallValue(L"DisplayVersion"), VELKORA_NEXT_VERSION_TEXT);
    EXPECT_EQ(UninstallValue(L"InstallLocation"), m_installation.folder());
    // The player's and the client's values stay; the installer's fill in none of them again.
    EXPECT_EQ(Setting(Settings(), L"Common", L"TopMost"), L"1");
    EXPECT_EQ(Setting(Settings(), L"Player", L"Note"), L"我的");
    EXPECT_EQ(Setting(Settings(), L"Common", L"RunCount"), L"1");
    EXPECT_EQ(Setting(Settings(), L"Common", L"Refer"), L"r-test");
    EXPECT_EQ(Setting(Settings(), L"Common", L"UID"), L"u-test");
    EXPECT_EQ(Setting(Settings(), L"Common", L"VersionCheck"), VELKORA_VERSION_FILE);
    EXPECT_EQ(Setting(Settings(), L"Common", L"VersionDownLoad"), VELKORA_UPGRADER);
    // The same installation reports both installs.
    const std::vector<std::string> installs = Reports("2");
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_FALSE(InstallationId(installs[0]).empty());
    EXPECT_EQ(InstallationId(installs[1]), InstallationId(installs[0]));
    EXPECT_TRUE(m_installation.Uninstall());
}

TEST_F(OfferedUpgradeWithFakePages, TamperedUpgraderIsNotRunAndTheInstalledVersionStays) {
    // Hidden for the download, then back once the upgrader failed its check.
    ASSERT_TRUE(win32_testing::PumpUntil(
        [&] {
            return SimLog().find("/Rared_Uruvir.exe") != std::string::npos &&
                   win32_testing::VisibleWindowsOf(m_client->processId()).size() == 2;
        },
        60s))
        << SimLog();
    EXPECT_EQ(Reports("2").size(), 1u);
    EXPECT_EQ(FileVersion(m_installation.Program()), VELKORA_VERSION_TEXT);
    EXPECT_EQ(UninstallValue(L"DisplayVersion"), VELKORA_VERSION_TEXT);
    m_client->CloseLoginWindow();
    EXPECT_EQ(m_client->WaitForExit(), 0u);
}

}  // namespace
