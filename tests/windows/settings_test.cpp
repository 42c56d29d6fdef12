// The settings file on Windows, against the system's own profile API: what the installer or any
// program writes through the API reads the same through the client, and the other way round,
// whatever the file's encoding; writes replace the file whole, and two clients counting at once
// both count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "base/SettingsFile.h"
#include "platform/profile.h"
#include "platform/window.h"

namespace {

using win32_testing::TestFolder;

std::string ReadBytes(const std::wstring& path) {
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    char block[4096];
    DWORD read = 0;
    while (ReadFile(file, block, sizeof block, &read, nullptr) && read > 0) {
        bytes.append(block, read);
    }
    CloseHandle(file);
    return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring ApiRead(const wchar_t* section, const wchar_t* key, const std::wstring& file) {
    wchar_t value[260] = {};
    GetPrivateProfileStringW(section, key, L"<absent>", value, 260, file.c_str());
    return value;
}

std::string Utf16Le(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The files an installer may leave: the profile API reads each by its mark, and ANSI without one.
struct EncodedFile {
    const char* name;
    std::string bytes;
    std::wstring refer;
};

const std::vector<EncodedFile>& EncodedFiles() {
    static const std::vector<EncodedFile> files = {
        {"ANSI", "[Common]\r\nRefer=caf\xE9 7\r\nUID=u1\r\n", L""},  // refer: the code page's
        {"UTF-8 with its mark", "\xEF\xBB\xBF[Common]\r\nRefer=\xE6\xB8\xA0\xE9\x81\x93 7\r\nUID=u1\r\n",
         L"渠道 7"},
        {"UTF-16LE with its mark",
         "\xFF\xFE" + Utf16Le(L"[Common]\r\nRefer=渠道 7\r\nUID=u1\r\n"), L"渠道 7"},
    };
    return files;
}

TEST(Win32Settings, EveryEncodingReadsAsTheProfileApiReadsItAndKeepsItsTextWhenWritten) {
    for (const EncodedFile& fixture : EncodedFiles()) {
        SCOPED_TRACE(fixture.name);
        TestFolder folder(L"settings");
        const std::wstring file = folder.path() + L"Stavel.ini";
        WriteBytes(file, fixture.bytes);
        const std::wstring byApi = ApiRead(L"Common", L"Refer", file);
        if (!fixture.refer.empty()) {
            EXPECT_EQ(byApi, fixture.refer);
        }
        EXPECT_EQ(IniGetString(L"Common", L"Refer", L"<absent>", file), byApi);

        IniSetString(L"Common", L"RunCount", L"3", file);
        const std::string written = ReadBytes(file);
        EXPECT_EQ(written.substr(0, 2), "\xFF\xFE") << "written as UTF-16LE with its mark";
        EXPECT_EQ(ApiRead(L"Common", L"Refer", file), byApi);
        EXPECT_EQ(ApiRead(L"Common", L"UID", file), L"u1");
        EXPECT_EQ(ApiRead(L"Common", L"RunCount", file), L"3");
    }
}

TEST(Win32Settings, ValuesRoundTripBetweenTheClientAndTheProfileApi) {
    const std::vector<std::wstring> values = {L"r-1024", L"渠道 café", L"", L"a=b ; c"};
    for (const std::wstring& value : values) {
        SCOPED_TRACE(std::string(value.begin(), value.end()));
        TestFolder folder(L"settings");
        const std::wstring file = folder.path() + L"Stavel.ini";

        IniSetString(L"Common", L"Refer", value, file);
        EXPECT_EQ(ApiRead(L"Common", L"Refer", file), value) << "the client writes, the API reads";

        // Into the client's file the API keeps every character, as the installer writes.
        ASSERT_TRUE(WritePrivateProfileStringW(L"Install", L"GUID", value.c_str(), file.c_str()));
        EXPECT_EQ(IniGetString(L"Install", L"GUID", L"<absent>", file), value)
            << "the API writes, the client reads";
        EXPECT_EQ(IniGetString(L"Common", L"Refer", L"<absent>", file), value);
    }
}

TEST(Win32Settings, AFileTheProfileApiMadeIsCountedOnAndKeepsItsOtherKeys) {
    TestFolder folder(L"settings");
    const std::wstring file = folder.path() + L"Stavel.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"Refer", L"r9", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"RunCount", L"41", file.c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());  // flushes Wine's cache

    EXPECT_EQ(IniGetInt(L"Common", L"RunCount", 0, file), 41);
    IniSetString(L"Common", L"RunCount", L"42", file);
    EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, file.c_str()), 42u);
    EXPECT_EQ(ApiRead(L"Common", L"Refer", file), L"r9");
}

// Another program holding the file open so that it cannot be replaced: the write gives up,
// reports it, and leaves the file and the folder as they were.
TEST(Win32Settings, AWriteThatCannotReplaceTheFileLeavesItAsItWas) {
    TestFolder folder(L"settings");
    const std::wstring file = folder.path() + L"Stavel.ini";
    IniSetString(L"Common", L"RunCount", L"5", file);
    const std::string before = ReadBytes(file);
    const HANDLE holder = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(plat::ProfileWriteString(L"Common", L"RunCount", L"6", file));
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(file), before);
    for (const std::wstring& name : folder.Files()) {
        EXPECT_TRUE(name == L"Stavel.ini" || name == L"Stavel.ini.lock")
            << "left behind: " << std::string(name.begin(), name.end());
    }
}

// A program that counts runs the way the client does: "count" times, or until it is stopped
// when count is 0.
std::wstring CountingChildCommand(const std::wstring& file, int count) {
    return L"\"" + win32_testing::WindowsPath(VELKORA_SETTINGS_COUNTER) + L"\" \"" + file + L"\" " +
           std::to_wstring(count);
}

PROCESS_INFORMATION StartChild(std::wstring commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return PROCESS_INFORMATION{};
    }
    CloseHandle(process.hThread);
    return process;
}

TEST(Win32Settings, TwoProcessesCountingAtOnceBothCountEveryRun) {
    TestFolder folder(L"settings");
    const std::wstring file = folder.path() + L"Stavel.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"Refer", L"r9", file.c_str()));
    constexpr int kEach = 40;
    PROCESS_INFORMATION first = StartChild(CountingChildCommand(file, kEach));
    PROCESS_INFORMATION second = StartChild(CountingChildCommand(file, kEach));
    ASSERT_NE(first.hProcess, nullptr);
    ASSERT_NE(second.hProcess, nullptr);
    const HANDLE both[] = {first.hProcess, second.hProcess};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 60000), WAIT_OBJECT_0);
    for (const HANDLE process : both) {
        DWORD exitCode = 1;
        GetExitCodeProcess(process, &exitCode);
        EXPECT_EQ(exitCode, 0u);
        TerminateProcess(process, 9);
        CloseHandle(process);
    }
    EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, file.c_str()),
              static_cast<UINT>(2 * kEach));
    EXPECT_EQ(ApiRead(L"Common", L"Refer", file), L"r9");
}

// A writer stopped at any point of its write: the file holds one whole count, the same through
// the client and the API, and the client goes on counting from it.
TEST(Win32Settings, AWriterStoppedMidWriteLeavesAWholeFile) {
    TestFolder folder(L"settings");
    const std::wstring file = folder.path() + L"Stavel.ini";
    ASSERT_TRUE(WritePrivateProfileStringW(L"Common", L"Refer", L"r9", file.c_str()));
    PROCESS_INFORMATION writer = StartChild(CountingChildCommand(file, 0));
    ASSERT_NE(writer.hProcess, nullptr);
    for (int waited = 0; waited < 600 && IniGetInt(L"Common", L"RunCount", 0, file) < 25;
         ++waited) {
        Sleep(50);
    }
    TerminateProcess(writer.hProcess, 9);
    WaitForSingleObject(writer.hProcess, 10000);
    CloseHandle(writer.hProcess);

    const int count = IniGetInt(L"Common", L"RunCount", -1, file);
    EXPECT_GE(count, 25);
    EXPECT_EQ(GetPrivateProfileIntW(L"Common", L"RunCount", 0, file.c_str()),
              static_cast<UINT>(count));
    EXPECT_EQ(ApiRead(L"Common", L"Refer", file), L"r9");
    IniSetString(L"Common", L"RunCount", std::to_wstring(count + 1), file);
    EXPECT_EQ(IniGetInt(L"Common", L"RunCount", 0, file), count + 1);
}

}  // namespace
