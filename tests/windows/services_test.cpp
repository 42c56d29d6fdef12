// The Win32 services the statistics read, against the real system under Wine: café products found
// in either registry view and among the running programs, the processor reading's affinity, and
// the client's folders named as on Windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "base/Folders.h"
#include "base/SettingsFile.h"
#include "platform/machine.h"
#include "platform/window.h"
#include "stats/CafeDetection.h"

#include <shlobj.h>

namespace {

using win32_testing::TestFolder;

// The sub-key's last component removed again, and what was made above it.
class MachineKey {
public:
    MachineKey(const std::wstring& subKey, REGSAM view) : m_subKey(subKey), m_view(view) {
        HKEY key = nullptr;
        m_made = RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0,
                                 KEY_WRITE | view, nullptr, &key, nullptr) == ERROR_SUCCESS;
        if (m_made) {
            RegCloseKey(key);
        }
    }
    ~MachineKey() {
        std::wstring key = m_subKey;
        // Up to the first level below SOFTWARE, which was there before.
        while (key.find(L'\\') != key.rfind(L'\\')) {
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), m_view, 0);
            key.resize(key.rfind(L'\\'));
        }
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), m_view, 0);
    }
    bool made() const { return m_made; }

private:
    std::wstring m_subKey;
    REGSAM m_view;
    bool m_made = false;
};

TEST(Win32CafeDetection, AProductKeyIsFoundInEitherRegistryView) {
    struct Case {
        const wchar_t* subKey;
        REGSAM view;
        int expected;
    };
    const Case cases[] = {
        {L"SOFTWARE\\Richtech", KEY_WOW64_64KEY, 12},
        {L"SOFTWARE\\Richtech", KEY_WOW64_32KEY, 12},
        {L"SOFTWARE\\杭州顺网信息技术有限公司\\网维大师蝌蚪娱乐平台", KEY_WOW64_32KEY, 14},
        {L"SOFTWARE\\Sicent\\WxAdv", KEY_WOW64_64KEY, 15},
    };
    ASSERT_EQ(DetectCafeTool(), -1) << "a fresh prefix has no café product";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << (c.view == KEY_WOW64_32KEY ? " 32" : " 64"));
        const MachineKey key(c.subKey, c.view);
        ASSERT_TRUE(key.made());
        EXPECT_EQ(DetectCafeTool(), c.expected);
    }
    EXPECT_EQ(DetectCafeTool(), -1) << "the keys are gone again";
}

// A program that waits to be stopped, started under the name of a café product's process.
class RunningProgram {
public:
    RunningProgram(const TestFolder& folder, const std::wstring& name)
        : m_path(folder.path() + name) {
        const std::wstring built = win32_testing::WindowsPath(VELKORA_SLEEPER);
        if (!CopyFileW(built.c_str(), m_path.c_str(), FALSE)) {
            return;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + m_path + L"\"";
        if (CreateProcessW(m_path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &m_process)) {
            CloseHandle(m_process.hThread);
        }
    }
    ~RunningProgram() {
        if (m_process.hProcess != nullptr) {
            TerminateProcess(m_process.hProcess, 0);
            WaitForSingleObject(m_process.hProcess, 10000);
            CloseHandle(m_process.hProcess);
        }
        DeleteFileW(m_path.c_str());
    }
    bool started() const { return m_process.hProcess != nullptr; }

private:
    std::wstring m_path;
    PROCESS_INFORMATION m_process{};
};

TEST(Win32CafeDetection, ARunningProductIsFoundByItsExactName) {
    struct Case {
        const wchar_t* name;
        int expected;
    };
    const Case cases[] = {
        {L"wbc.exe", 26},
        {L"娱乐中心.exe", 17},
        {L"Txwu.exe", 20},
        {L"qqmenu.exe", -1},  // the product's "QQmenu.exe" in other letter case
    };
    TestFolder folder(L"cafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected);
        const RunningProgram program(folder, c.name);
        ASSERT_TRUE(program.started());
        EXPECT_EQ(DetectCafeTool(), c.expected);
    }
}

// The reading pins the calling thread to one processor and gives it back its affinity; a thread
// the caller narrowed itself gets no reading, as a narrowed process gets none.
TEST(Win32Machine, TheProcessorIsReadOnOneProcessorAndTheThreadGetsItsAffinityBack) {
    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    const HANDLE thread = GetCurrentThread();

    plat::CpuidRegisters registers{};
    EXPECT_TRUE(plat::ReadProcessorSignature(registers));
    EXPECT_NE(registers.eax, 0u) << "leaf 1 gives the processor's family and model";
    EXPECT_EQ(SetThreadAffinityMask(thread, processMask), processMask);

    if ((processMask & (processMask - 1)) == 0) {
        GTEST_SKIP() << "one processor: no narrower affinity to try";
    }
    const DWORD_PTR narrowed = processMask & (processMask - 1);  // all but the lowest
    SetThreadAffinityMask(thread, narrowed);
    EXPECT_FALSE(plat::ReadProcessorSignature(registers));
    EXPECT_EQ(SetThreadAffinityMask(thread, processMask), narrowed);
}

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

TEST(Win32Folders, TheClientsFoldersAreTheUsersApplicationDataAndTemporaryFolders) {
    const std::wstring data = KnownFolder(CSIDL_APPDATA) + L"\\zu_vazez\\";
    EXPECT_EQ(GetDataFolder(), data);
    EXPECT_EQ(GetUpgradeFolder(), data + L"Upgrade\\");
    EXPECT_EQ(GetUpgraderPath(), data + L"Upgrade\\TivStavelUpgrade.exe");
    EXPECT_NE(GetFileAttributesW(GetUpgradeFolder().c_str()), INVALID_FILE_ATTRIBUTES);

    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    EXPECT_EQ(GetTempFolder(), std::wstring(temp, length));

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.resize(folder.rfind(L'\\') + 1);
    EXPECT_EQ(GetSettingsFilePath(), folder + L"Stavel.ini");
}

}  // namespace
