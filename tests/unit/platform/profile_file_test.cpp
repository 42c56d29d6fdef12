/*
 * Tests the settings-file layer on real files in a temporary folder, through IniGetString,
 * IniGetInt, IniSetString, IniLock and the plat::Profile functions. The cases check that failed
 * writes leave files as they were and that leftovers of a cut-short write are cleaned. They also
 * check that links and modes survive, that a missing per-user file starts from a seed, and that
 * concurrent threads lose neither increments nor keys.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>
#include <vector>

#include "base/SettingsFile.h"
#include "platform/profile.h"
#include "support/TestEnvironment.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Converts a narrow path for the wide-string settings calls via std::filesystem.
std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

TEST(ProfileFile, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    TempDir dir;
    // wpath() is joined directly to the file name, so unlike path() it ends with a separator.
    const std::wstring file = dir.wpath() + L"Stavel.ini";
    EXPECT_EQ(IniGetString(L"Common", L"Refer", L"def", file), L"def");
    EXPECT_EQ(IniGetInt(L"Common", L"RunCount", 7, file), 7);
    IniSetString(L"Common", L"RunCount", L"1", file);
    // A newly created file uses "\n" line ends.
    EXPECT_EQ(ReadFile(dir.path() + "/Stavel.ini"), "[Common]\nRunCount=1\n");
    EXPECT_EQ(IniGetInt(L"Common", L"RunCount", 7, file), 1);
}

TEST(ProfileFile, EmptyValueIsEmptyTextButDefaultInteger) {
    TempDir dir;
    WriteFile(dir.path() + "/s.ini", "[Common]\nVersionCheck=\nTopMost=\n");
    const std::wstring file = dir.wpath() + L"s.ini";
    EXPECT_EQ(IniGetString(L"Common", L"VersionCheck", L"http://x", file), L"");
    // An empty value reads as "" text but is no number, so the integer read falls back to its
    // default, 5.
    EXPECT_EQ(IniGetInt(L"Common", L"TopMost", 5, file), 5);
}

TEST(ProfileFile, IntegersReadLikeThePlatform) {
    TempDir dir;
    const std::wstring file = dir.wpath() + L"s.ini";
    // Leading spaces and trailing junk are skipped, quotes come off first, and a sign must touch
    // the digits. 4294967297 = 2^32 + 1 wraps to 1.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},      {"  42abc", 42}, {"-3", -3}, {"+9", 9},
        {"abc", 0},      {"- 1", 0},      {"\"17\"", 17},
        {"4294967297", 1},  // wraps like the unsigned integer the platform reads into
    };
    for (const auto& [text, expected] : cases) {
        WriteFile(dir.path() + "/s.ini", std::string("[C]\nk=") + text + "\n");
        EXPECT_EQ(IniGetInt(L"C", L"k", -99, file), expected) << text;
    }
}

TEST(ProfileFile, ReadsAreCutTo259Characters) {
    TempDir dir;
    const std::wstring file = dir.wpath() + L"s.ini";
    // Holds 300 copies of one non-ASCII character, so the cut is seen to count wide characters
    // rather than bytes.
    std::wstring longValue(300, L'界');
    IniSetString(L"C", L"k", longValue, file);
    EXPECT_EQ(IniGetString(L"C", L"k", L"", file), longValue.substr(0, 259));
    // The plat function returns the whole value; only IniGetString cuts it.
    EXPECT_EQ(plat::ProfileGetString(L"C", L"k", L"", file), longValue);
}

TEST(ProfileFile, WriteKeepsEveryOtherByteOfALargeOddFile) {
    TempDir dir;
    std::string odd = "\xEF\xBB\xBF; installer's notes\r\n[Common]\r\nRefer=abc\r\nno equals here\r\n";
    // sizeof kJunk - 1 drops the literal's final NUL, while the length-taking string constructor
    // keeps the embedded one.
    static const char kJunk[] = "]\r\n\xC3\x28key=\x00\xFF value\r\n";
    // Grows the file past 10 MiB with fifty repeating junk sections, each holding an invalid UTF-8
    // key and a NUL in its value.
    for (int i = 0; odd.size() < 10 * 1024 * 1024; ++i) {
        odd += "[Junk" + std::to_string(i % 50) + std::string(kJunk, sizeof kJunk - 1);
    }
    WriteFile(dir.path() + "/s.ini", odd);
    const std::wstring file = dir.wpath() + L"s.ini";
    // Lowercase "common" still matches [Common]. The key goes after that section's last line, "no
    // equals here", with CRLF as the file uses.
    IniSetString(L"common", L"RunCount", L"3", file);
    std::string after = ReadFile(dir.path() + "/s.ini");
    const std::string head = "\xEF\xBB\xBF; installer's notes\r\n[Common]\r\nRefer=abc\r\nno equals here\r\n";
    ASSERT_EQ(after.substr(0, head.size()), head);
    EXPECT_EQ(after.substr(head.size(), 12), "RunCount=3\r\n");
    // Everything after the inserted line, megabytes of junk, must stay byte-identical.
    EXPECT_EQ(after.substr(head.size() + 12), odd.substr(head.size()));
    EXPECT_EQ(IniGetString(L"Common", L"Refer", L"", file), L"abc");
}

TEST(ProfileFile, FailedWritesLeaveEverythingAsItWas) {
    TempDir dir;
    // The settings path is a folder: it cannot be read, so it must not be replaced.
    std::filesystem::create_directory(dir.path() + "/Stavel.ini");
    // A folder at the file's path cannot be read, so the write fails instead of replacing it.
    EXPECT_FALSE(plat::ProfileWriteString(L"C", L"k", L"v", dir.wpath() + L"Stavel.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Stavel.ini"));
    // The folder is a file: nothing can be created in it.
    WriteFile(dir.path() + "/plain", "[C]\nk=old\n");
    // Here the parent path is a regular file, so no settings file can be made under it.
    EXPECT_FALSE(plat::ProfileWriteString(L"C", L"k", L"v", dir.wpath() + L"plain/Stavel.ini"));
    EXPECT_EQ(ReadFile(dir.path() + "/plain"), "[C]\nk=old\n");
    EXPECT_EQ(IniGetString(L"C", L"k", L"def", dir.wpath() + L"plain/Stavel.ini"), L"def");
    // A key no read would find again is refused, the file untouched.
    EXPECT_FALSE(plat::ProfileWriteString(L"C", L"a=b", L"v", dir.wpath() + L"plain"));
    EXPECT_EQ(ReadFile(dir.path() + "/plain"), "[C]\nk=old\n");
    // No temporary or lock files are left behind.
    std::vector<std::string> entries;
    // Listing the folder shows that no temporary or lock file remained after the three failed
    // writes.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Stavel.ini", "plain"}));
}

// A write cut short leaves its temporary file; the next write, holding the lock, knows no other
// writer is under way and removes it, and nothing that only looks alike.
TEST(ProfileFile, AWriteRemovesTheTemporariesOfAnInterruptedOne) {
    TempDir dir;
    // Only "Stavel.ini.tmp." followed by exactly six characters counts as a leftover. Five or
    // seven characters, another suffix, or another file's prefix are kept.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"Stavel.ini.tmp.a1B2c3", true},
        {"Stavel.ini.tmp.a1B2c", false},
        {"Stavel.ini.tmp.a1B2c3d", false},
        {"Stavel.ini.backup", false},
        {"Other.ini.tmp.a1B2c3", false},
    };
    for (const auto& c : cases) {
        // Truncated content, as a cut-short write would leave.
        WriteFile(dir.path() + "/" + c.name, "[Common]\nRunCount=");
    }
    // Stavel.ini does not exist yet, so this write creates it.
    EXPECT_TRUE(plat::ProfileWriteString(L"Common", L"RunCount", L"1", dir.wpath() + L"Stavel.ini"));
    for (const auto& c : cases) {
        EXPECT_EQ(std::filesystem::exists(dir.path() + "/" + c.name), !c.removed) << c.name;
    }
    EXPECT_EQ(ReadFile(dir.path() + "/Stavel.ini"), "[Common]\nRunCount=1\n");
}

TEST(ProfileFile, KeepsModeAndLinkOfTheFile) {
    TempDir dir;
    WriteFile(dir.path() + "/real.ini", "[C]\nk=1\n");
    ::chmod((dir.path() + "/real.ini").c_str(), 0600);
    std::filesystem::create_symlink(dir.path() + "/real.ini", dir.path() + "/link.ini");
    // Writing through the link must update its target, not replace the link with a regular file.
    IniSetString(L"C", L"k", L"2", Wide(dir.path() + "/link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/link.ini"));
    EXPECT_EQ(ReadFile(dir.path() + "/real.ini"), "[C]\nk=2\n");
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() + "/real.ini").c_str(), &info), 0);
    // The target's 0600 permission bits survive the write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The per-user copy of a shared install starts from the installer's file at its first write,
// and only then: later writes keep what the copy holds, and the seed is never written.
TEST(ProfileFile, AMissingFileStartsFromItsSeed) {
    const struct {
        const char* name;
        const char* existing;  // the file before the write; null: absent
        const char* seed;      // null: no seed file
        const char* expected;
    } cases[] = {
        {"absent, seeded", nullptr, "[Common]\nRefer=r\n", "[Common]\nRefer=r\nRunCount=1\n"},
        {"present, not seeded again", "[Common]\nRunCount=5\n", "[Common]\nRefer=r\n",
         "[Common]\nRunCount=1\n"},
        {"present but empty", "", "[Common]\nRefer=r\n", "[Common]\nRunCount=1\n"},
        {"seed missing", nullptr, nullptr, "[Common]\nRunCount=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.path() + "/copy.ini";
        const std::string seed = dir.path() + "/seed.ini";
        if (c.existing != nullptr) {
            WriteFile(file, c.existing);
        }
        if (c.seed != nullptr) {
            WriteFile(seed, c.seed);
        }
        // The seed is used only when the file is absent; an empty existing file counts as present.
        EXPECT_TRUE(plat::ProfileWriteString(L"Common", L"RunCount", L"1", Wide(file), Wide(seed)));
        EXPECT_EQ(ReadFile(file), c.expected);
        // The seed is only read, never written; for the absent seed the test expects ReadFile to
        // give "".
        EXPECT_EQ(ReadFile(seed), c.seed != nullptr ? c.seed : "");
    }
}

TEST(ProfileFile, TwoThreadsCountingUnderTheLockBothCountEveryTime) {
    TempDir dir;
    const std::wstring file = dir.wpath() + L"s.ini";
    auto counter = [&file] {
        for (int i = 0; i < 200; ++i) {
            // The lock spans the read and the write, so no increment is lost. The test relies on
            // IniSetString not waiting on a lock this thread already holds.
            const IniLock lock(file);
            const int stored = IniGetInt(L"Common", L"RunCount", 0, file);
            IniSetString(L"Common", L"RunCount", std::to_wstring(stored + 1), file);
        }
    };
    std::thread a(counter), b(counter);
    a.join();
    b.join();
    // Two threads with 200 increments each make 400; a lost update would leave fewer.
    EXPECT_EQ(IniGetInt(L"Common", L"RunCount", 0, file), 400);
}

TEST(ProfileFile, WritesFromTwoThreadsLoseNoKey) {
    TempDir dir;
    const std::wstring file = dir.wpath() + L"s.ini";
    // There is no outer lock, so each single write must read, change and replace the file as one
    // step. Otherwise one thread's replacement could drop the other's new key.
    auto writer = [&file](const wchar_t* prefix) {
        for (int i = 0; i < 100; ++i) {
            IniSetString(L"C", prefix + std::to_wstring(i), L"v", file);
        }
    };
    std::thread a(writer, L"a"), b(writer, L"b");
    a.join();
    b.join();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(IniGetString(L"C", L"a" + std::to_wstring(i), L"", file), L"v");
        EXPECT_EQ(IniGetString(L"C", L"b" + std::to_wstring(i), L"", file), L"v");
    }
}

}  // namespace
