/*
 * Tests the folder helpers: where the data, upgrade, temp, runtime and settings paths lie, and
 * when an existing folder is accepted or refused because others could reach it. The data-folder
 * cases run in death-test child processes, since a process keeps the first data folder it
 * accepted. Each child builds the folder as found, sets the environment, asks for the folders and
 * prints an outcome line on stderr, which the parent matches against a pattern. Tests that change
 * TMPDIR or XDG_CONFIG_HOME set them back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "app/DesktopModes.h"
#include "base/Folders.h"
#include "base/GuidText.h"
#include "base/SettingsFile.h"
#include "browser/BrowserProfile.h"
#include "platform/fake/fake_process.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/TestEnvironment.h"

using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Widens through std::filesystem::path so the expected values have the same wide form as the paths
// the helpers return.
std::wstring Wide(const std::string& s) { return std::filesystem::path(s).wstring(); }

TEST(Folders, DataAndUpgradeFoldersLiveUnderTheUsersDataHome) {
    const std::wstring dataHome = Wide(std::getenv("XDG_DATA_HOME"));
    EXPECT_EQ(GetDataFolder(), dataHome + L"/zu_vazez/");
    EXPECT_TRUE(std::filesystem::is_directory(GetDataFolder()));
    // Removing the data folder checks that the upgrade folder getter builds the tree again rather
    // than relying on it existing.
    std::filesystem::remove_all(GetDataFolder());
    // The upgrade folder is built and created again on every call, through the kept data folder.
    EXPECT_EQ(GetUpgradeFolder(), dataHome + L"/zu_vazez/Upgrade/");
    EXPECT_EQ(GetUpgradeFolder(), dataHome + L"/zu_vazez/Upgrade/");
    EXPECT_TRUE(std::filesystem::is_directory(GetUpgradeFolder()));
    EXPECT_EQ(GetLastUpgradeIniPath(), dataHome + L"/zu_vazez/Upgrade/LastUpgrade.ini");
    EXPECT_EQ(GetUpgraderPath(), dataHome + L"/zu_vazez/Upgrade/TivStavelUpgrade.exe");
}

constexpr uid_t kOtherUser = 65534;  // nobody

// Returns the permission bits, including setuid, setgid and sticky, or 0 when stat fails, so a
// missing folder reads as mode 0.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A folder with exactly this mode, whatever the umask.
void MakeFolder(const std::string& path, unsigned mode) {
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), mode);
}

// How the client takes the data folder it finds. Each case runs in a process of its own, because
// a process keeps the first data folder it accepted.
struct FoundDataFolder {
    const char* name;
    int dataMode;     // of an existing data folder; 0: none there
    bool otherOwner;  // the data folder belongs to another user
    int upgradeMode;  // of an existing Upgrade folder; 0: none there
    bool noHome;      // no HOME, no XDG_DATA_HOME, and an account without a home
    const char* outcome;
};

// Each outcome is a regex over the child's whole stderr. A refused folder prints a warning naming
// it before the outcome line. A refused data folder also refuses the upgrade and browser folders
// and keeps the icon animation from starting. A 0755 folder is accepted and ends up as 700.
const FoundDataFolder kFoundDataFolders[] = {
    {"missing: made for the user alone", 0, false, 0, false,
     "^outcome: data 700, upgrade 700, webkit 700, icon started\n$"},
    {"an earlier version's 0755: closed to others", 0755, false, 0, false,
     "^outcome: data 700, upgrade 700, webkit 700, icon started\n$"},
    {"group-writable", 0770, false, 0, false,
     "^velkora: .*/zu_vazez/ is not this user's alone.*no update and no icon animation\n"
     "outcome: data refused, upgrade refused, webkit refused, icon not started\n$"},
    {"world-writable with the sticky bit", 01777, false, 0, false,
     "^velkora: .*/zu_vazez/ is not this user's alone.*\noutcome: data refused, upgrade refused"},
    {"another user's", 0700, true, 0, false,
     "^velkora: .*/zu_vazez/ is not this user's alone.*\noutcome: data refused, upgrade refused"},
    {"a world-writable Upgrade folder", 0700, false, 0777, false,
     "^velkora: .*/zu_vazez/Upgrade/ is not this user's alone.*\n"
     "outcome: data 700, upgrade refused, webkit 700, icon started\n$"},
    {"no home folder", 0, false, 0, true,
     "^velkora: no home folder; no update and no icon animation\n"
     "outcome: data refused, upgrade refused, webkit refused, icon not started\n$"},
};

// Formats the mode in octal, so 0700 prints as 700; an empty path means the getter refused the
// folder.
std::string Outcome(const std::wstring& folder) {
    if (folder.empty()) {
        return "refused";
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", ModeOf(plat::ToUtf8(folder)));
    return mode;
}

// Runs only in the death-test child and always exits with 0, so the verdict rests on the printed
// line alone.
[[noreturn]] void TakeTheDataFolder(const FoundDataFolder& found, const std::string& dataHome) {
    const std::string data = dataHome + "/zu_vazez";
    if (found.dataMode != 0) {
        MakeFolder(data, static_cast<unsigned>(found.dataMode));
        // The icon program is planted so StartIconAnimation has something to start. It is written
        // again after GetDataFolder, which creates the folder when none was planted.
        testing_support::WriteFile(data + "/iconAnimate.exe", "");
        // A failed chown is only reported; the parent skips this case unless it runs as root.
        if (found.otherOwner && ::chown(data.c_str(), kOtherUser, kOtherUser) != 0) {
            std::perror("chown");
        }
    }
    if (found.upgradeMode != 0) {
        MakeFolder(data + "/Upgrade", static_cast<unsigned>(found.upgradeMode));
    }
    if (found.noHome) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        // With both home variables unset and another user's id taken, the process is left with no
        // home folder to fall back on.
        if (::setuid(kOtherUser) != 0) {
            std::perror("setuid");
        }
    } else {
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    const std::wstring dataFolder = GetDataFolder();
    if (!dataFolder.empty()) {
        testing_support::WriteFile(data + "/iconAnimate.exe", "");
    }
    // Clears earlier records so that only this call's start decides the icon part of the outcome.
    plat::fake::ClearStartedPrograms();
    StartIconAnimation();
    const std::string outcome = "outcome: data " + Outcome(dataFolder) + ", upgrade " +
                                Outcome(GetUpgradeFolder()) + ", webkit " +
                                Outcome(GetBrowserDataFolder()) + ", icon " +
                                (plat::fake::StartedPrograms().empty() ? "not started" : "started");
    std::fprintf(stderr, "%s\n", outcome.c_str());
    std::exit(0);
}

class DataFolderAsFound : public ::testing::TestWithParam<FoundDataFolder> {};

TEST_P(DataFolderAsFound, IsTakenOnlyWhenItIsTheUsersAlone) {
    const FoundDataFolder& found = GetParam();
    // Giving a folder to another user and switching to that user both need root; those cases are
    // skipped otherwise.
    if ((found.otherOwner || found.noHome) && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user or to become one";
    }
    // The threadsafe style runs the test binary again for the child, so the child starts without
    // any data folder the parent already accepted.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    EXPECT_EXIT(TakeTheDataFolder(found, dir.path() + "/share"), ::testing::ExitedWithCode(0),
                found.outcome);
}

// Turns each case name into a test name by replacing every character that is not alphanumeric with
// an underscore, so "another user's" becomes another_user_s.
INSTANTIATE_TEST_SUITE_P(Folders, DataFolderAsFound, ::testing::ValuesIn(kFoundDataFolders),
                         [](const ::testing::TestParamInfo<FoundDataFolder>& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The answers of the reports go where no other user can put a file, link or pipe first.
TEST(Folders, OwnTempFolderIsTheUsersAloneOrAFreshOne) {
    TempDir dir;
    // The old TMPDIR is kept to be restored at the end, while OwnTempFolder looks inside a fresh
    // temporary folder.
    const std::string temp = std::getenv("TMPDIR");
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    // The usual folder is the given prefix followed by the effective uid.
    const std::string usual = dir.path() + "/velkora-" + std::to_string(::geteuid());
    const struct {
        const char* name;
        void (*plant)(const std::string& usual);
        bool usualKept;
    } cases[] = {
        {"nothing there", [](const std::string&) {}, true},
        {"the user's own", [](const std::string& at) { MakeFolder(at, 0700); }, true},
        {"world-writable", [](const std::string& at) { MakeFolder(at, 0777); }, false},
        {"a file", [](const std::string& at) { testing_support::WriteFile(at, ""); }, false},
        {"a link to the user's folder",
         [](const std::string& at) {
             MakeFolder(at + "-target", 0700);
             std::filesystem::create_directory_symlink(at + "-target", at);
         },
         false},
        {"another user's",
         [](const std::string& at) {
             MakeFolder(at, 0700);
             if (::chown(at.c_str(), kOtherUser, kOtherUser) != 0) {
                 MakeFolder(at, 0777);  // not root: one others may write to stands in
             }
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the folder and any link target are cleared each round, so every case plants into an
        // empty place.
        std::filesystem::remove_all(usual);
        std::filesystem::remove_all(usual + "-target");
        c.plant(usual);
        const std::string found = plat::ToUtf8(plat::OwnTempFolder(L"velkora"));
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found == usual + "/", c.usualKept) << found;
        // Whatever was chosen must start with the prefix. lstat on it without the trailing slash
        // must show a real directory, not a link, owned by this user with mode 0700.
        EXPECT_EQ(found.rfind(dir.path() + "/velkora-", 0), 0U) << found;
        struct stat info {};
        ASSERT_EQ(::lstat(found.substr(0, found.size() - 1).c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::geteuid());
        EXPECT_EQ(info.st_mode & 0777, 0700U);
        if (!c.usualKept) {
            // A fresh folder gets a new name each time, so it is removed here; the usual folder is
            // removed at the start of the next round.
            std::filesystem::remove_all(found);
        }
    }
    ::setenv("TMPDIR", temp.c_str(), 1);
}

TEST(Folders, ReportAnswersGoToTheUsersRuntimeFolder) {
    EXPECT_EQ(GetReportScratchFolder(), Wide(std::getenv("XDG_RUNTIME_DIR")) + L"/");
}

TEST(Folders, TempFolderEndsWithTheSeparator) {
    EXPECT_EQ(GetTempFolder(), Wide(std::getenv("TMPDIR")) + L"/");
}

TEST(Folders, CreateFolderChain) {
    TempDir dir;
    // A trailing separator is optional, and an existing path succeeds even when it is a file.
    // Nothing can be made below a file, and an empty path fails.
    EXPECT_TRUE(CreateFolderChain(dir.wpath() + L"a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b/c"));
    EXPECT_TRUE(CreateFolderChain(dir.wpath() + L"a/b/c"));  // exists: nothing to do
    EXPECT_TRUE(CreateFolderChain(dir.wpath() + L"x/y"));    // last level without separator
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/x/y"));
    WriteFile(dir.path() + "/file", "");
    EXPECT_TRUE(CreateFolderChain(dir.wpath() + L"file"));  // a file in the way counts as there
    EXPECT_FALSE(CreateFolderChain(dir.wpath() + L"file/sub/"));
    EXPECT_FALSE(CreateFolderChain(L""));
}

TEST(Folders, EnsureTrailingBackslash) {
    EXPECT_EQ(EnsureTrailingBackslash(L""), L"");
    EXPECT_EQ(EnsureTrailingBackslash(L"/a"), L"/a/");
    EXPECT_EQ(EnsureTrailingBackslash(L"/a/"), L"/a/");
}

// The settings file sits in the executable's folder. A bare executable name has an empty folder,
// so the path is the file name alone.
TEST(Folders, SettingsFileSitsNextToTheExecutable) {
    plat::fake::SetModuleFilePath(L"/opt/velkora/bin/velkora");
    EXPECT_EQ(GetModuleFolder(), L"/opt/velkora/bin/");
    EXPECT_EQ(GetSettingsFilePath(), L"/opt/velkora/bin/Stavel.ini");
    plat::fake::SetModuleFilePath(L"velkora");
    EXPECT_EQ(GetModuleFolder(), L"");
    EXPECT_EQ(GetSettingsFilePath(), L"Stavel.ini");
}

// The per-user copy of the settings follows the XDG rules: a relative XDG_CONFIG_HOME is ignored.
TEST(Folders, UserSettingsCopyLivesUnderTheUsersConfigHome) {
    // An absolute value gets the application's subfolder appended, even when it ends in a slash.
    // Relative, empty and unset values all fall back to the .config folder in HOME.
    const std::string home = std::getenv("HOME");
    const struct {
        const char* configHome;  // null: unset
        std::string expected;
    } cases[] = {
        {"/cfg/", "/cfg/velkora/Stavel.ini"},
        {"relative/cfg", home + "/.config/velkora/Stavel.ini"},
        {"", home + "/.config/velkora/Stavel.ini"},
        {nullptr, home + "/.config/velkora/Stavel.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configHome != nullptr ? c.configHome : "(unset)");
        if (c.configHome != nullptr) {
            ::setenv("XDG_CONFIG_HOME", c.configHome, 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
        EXPECT_EQ(GetUserSettingsFilePath(), Wide(c.expected));
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(GuidText, UpperCaseDashedAndNew) {
    // The pattern demands upper-case hex with a version nibble of 4 and a variant of 8, 9, A or B.
    // All 100 calls must match and all must differ.
    const std::wregex form(L"[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::wstring> seen;
    for (int i = 0; i < 100; ++i) {
        std::wstring guid = NewGuidText();
        EXPECT_TRUE(std::regex_match(guid, form)) << std::string(guid.begin(), guid.end());
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
