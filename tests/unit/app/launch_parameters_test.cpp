/*
 * Tests what CGlobalModule does at start-up with the settings file beside the executable: it
 * records an install time, counts runs, reads installer values and builds the login and pay
 * addresses. The fixture points the fake module path and command line into a fresh folder, so each
 * test has its own settings file. Start changes the command line before the next CGlobalModule is
 * built. Two tests fork processes to check that run counts written by clients at the same time are
 * neither lost nor overwrite each other's other values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "app/GlobalModule.h"
#include "base/SettingsFile.h"
#include "platform/fake/fake_process.h"
#include "support/TestEnvironment.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Each case runs the client's start-up in a program folder of its own.
class LaunchParameters : public ::testing::Test {
protected:
    // Start only sets the fakes, and the constructor of the next CGlobalModule reads them, so
    // Start must be called before that object is built.
    void SetUp() override { Start(L"velkora"); }
    void Start(const std::wstring& commandLine) {
        plat::fake::SetModuleFilePath(m_dir.wpath() + L"velkora");
        plat::fake::SetCommandLineText(m_dir.wpath() + L"velkora " + commandLine);
    }
    std::string Settings() const { return ReadFile(m_dir.path() + "/Stavel.ini"); }
    void SetSettings(const std::string& content) { WriteFile(m_dir.path() + "/Stavel.ini", content); }
    // Reads through IniGetString with no path given and returns <absent> for a missing key. The
    // value is narrowed character by character, which suits the ASCII values checked here.
    std::string SettingsValue(const wchar_t* section, const wchar_t* key) const {
        std::wstring value = IniGetString(section, key, L"<absent>");
        return std::string(value.begin(), value.end());
    }

    TempDir m_dir;
};

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

TEST_F(LaunchParameters, FirstStartWritesInstallTimeCountsAndRegisters) {
    CGlobalModule app;
    // InstallTime is stored as a dashed date and a time. The login address carries that date as
    // eight digits and the current time as fourteen, and it has regtimes=1 only on a first start.
    const std::regex installTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    EXPECT_TRUE(std::regex_match(SettingsValue(L"Install", L"InstallTime"), installTime));
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "1");
    const std::regex login(
        R"(http://127\.0\.0\.1:47801/controller/client\.php\?game_id=237&tpl_type=game1)"
        R"(&refer=&uid=&version=3001&installtime=(\d{8})&runcount=1&curtime=(\d{14}))"
        R"(&showlogintype=3&regtimes=1)");
    std::smatch parts;
    const std::string url = Narrow(app.GetLoginUrl());
    ASSERT_TRUE(std::regex_match(url, parts, login)) << url;
    // Strips the dashes from the stored date, turning YYYY-MM-DD into YYYYMMDD, to compare it with
    // installtime.
    std::string date = SettingsValue(L"Install", L"InstallTime").substr(0, 10);
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    EXPECT_EQ(parts[1], date);
    EXPECT_EQ(parts[2].str().substr(0, 8), date);  // same day, barring a start at midnight
}

TEST_F(LaunchParameters, SecondStartCountsTwoWithoutRegistering) {
    { CGlobalModule first; }
    CGlobalModule second;
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "2");
    EXPECT_NE(Narrow(second.GetLoginUrl()).find("&runcount=2&"), std::string::npos);
    EXPECT_EQ(Narrow(second.GetLoginUrl()).find("regtimes"), std::string::npos);
    // CountRun returns the count this process reached without counting again, so the stored value
    // stays at 2.
    EXPECT_EQ(second.CountRun(), 2);  // once per process
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "2");
}

// The installer's codes go into the login address: what would break it or cut its query is
// escaped, anything else goes as it is.
TEST_F(LaunchParameters, InstallerCodesKeepTheLoginAddressWhole) {
    struct Case {
        std::string settings;
        std::string query;
    };
    // Plus, slash and equals pass unchanged, while space, ampersand, hash and percent are
    // percent-encoded. UTF-8 bytes are encoded one by one. A tab becomes %09, and the double
    // quotes around the value do not reach the address.
    const Case cases[] = {
        {"Refer=web/1+2=3\nUID=12345", "refer=web/1+2=3&uid=12345&"},
        {"Refer=a b&c\nUID=u#1%", "refer=a%20b%26c&uid=u%231%25&"},
        {"Refer=\xE6\xB8\xA0\xE9\x81\x93\nUID=\"x\ty\"", "refer=%E6%B8%A0%E9%81%93&uid=x%09y&"},
    };
    for (const Case& c : cases) {
        SetSettings("[Common]\n" + c.settings + "\n");
        CGlobalModule app;
        const std::string url = Narrow(app.GetLoginUrl());
        EXPECT_NE(url.find("&" + c.query + "version="), std::string::npos) << url;
    }
}

TEST_F(LaunchParameters, ModesThatDoNotCount) {
    // The first three modes leave the stored count at 5 and send runcount=0; /setupsucc wins even
    // after /uninstallsucc. The lower-case /showdesktop counts like a normal start, so the mode
    // match is case-sensitive.
    for (const wchar_t* mode : {L"/setupsucc", L"/ShowDeskTop", L"/uninstallsucc /setupsucc"}) {
        SetSettings("[Common]\nRunCount=5\n");
        Start(mode);
        CGlobalModule app;
        EXPECT_NE(Narrow(app.GetLoginUrl()).find("&runcount=0&"), std::string::npos);
        EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "5");
    }
    for (const wchar_t* mode : {L"/uninstallsucc", L"/autorun", L"/showdesktop"}) {
        SetSettings("[Common]\nRunCount=5\n");
        Start(mode);
        CGlobalModule app;
        EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "6") << Narrow(mode);
    }
}

TEST_F(LaunchParameters, OddStoredCountsNeitherWrapNorCountTwice) {
    // The largest int is kept rather than wrapping around. A negative stored count starts again at
    // 1, and a second CountRun returns the same value without counting again.
    SetSettings("[Common]\nRunCount=2147483647\n");
    { CGlobalModule app; EXPECT_EQ(app.CountRun(), 2147483647); }
    SetSettings("[Common]\nRunCount=-1\n");
    CGlobalModule app;
    EXPECT_EQ(app.CountRun(), 1);
    EXPECT_EQ(app.CountRun(), 1);
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "1");
}

// Two clients on one installation at once, as two processes: every start is counted, and a value
// one of them writes is not undone by the other's counting. The one that writes a value writes
// its counts as the program does, after its other work, here the value.
TEST_F(LaunchParameters, TwoProcessesCountEveryStartAndKeepEachOthersValues) {
    // One child uses AtOnce. The other uses WhenSaved and writes the GUID at start index 100, so a
    // count saved from a stale copy of the file would erase it. 200 starts in each child must
    // total 400.
    const auto client = [](bool writesGuid) {
        for (int start = 0; start < 200; ++start) {
            CGlobalModule app(writesGuid ? CGlobalModule::RunCountWrite::WhenSaved
                                         : CGlobalModule::RunCountWrite::AtOnce);
            if (writesGuid && start == 100) {
                IniSetString(L"Install", L"GUID", L"0123456789ABCDEF0123456789ABCDEF");
            }
        }
    };
    pid_t children[2] = {};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // _exit ends the child without the parent's gtest teardown or static destructors.
            client(i == 1);
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "400");
    EXPECT_EQ(SettingsValue(L"Install", L"GUID"), "0123456789ABCDEF0123456789ABCDEF");
}

// The program writes its count after it has asked for the login page: a client started while
// another has counted but not yet written counts after it, and no start is lost.
TEST_F(LaunchParameters, AStartWhileACountIsUnwrittenCountsAfterIt) {
    SetSettings("[Common]\nRunCount=5\n");
    // The pipe releases the child only after the first client has counted but not yet written its
    // count.
    int go[2] = {-1, -1};
    ASSERT_EQ(::pipe(go), 0);
    // Forked before this process holds the lock, which a child would inherit held.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) {
            ::_exit(2);
        }
        // The second client must wait for the first client's save and then count from its 6 up to
        // 7.
        CGlobalModule second;
        ::_exit(second.CountRun() == 7 ? 0 : 1);
    }
    CGlobalModule first(CGlobalModule::RunCountWrite::WhenSaved);
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "5");
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    ::usleep(100 * 1000);  // the other start reaches the lock, or would read the old count
    first.SaveRunCount();
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second start did not count 7";
    // The first client still reports the 6 it counted, although the file now holds 7.
    EXPECT_EQ(first.CountRun(), 6);
    EXPECT_EQ(SettingsValue(L"Common", L"RunCount"), "7");
    ::close(go[0]);
    ::close(go[1]);
}

// Only the date part of an InstallTime stored with slashes goes into the query, and values are
// escaped only there. An empty VersionCheck stays empty instead of taking the default.
TEST_F(LaunchParameters, InstallerValuesGoIntoTheQuery) {
    SetSettings(
        "[Common]\nRefer=a&b c\nUID=u 1\nTopMost=1\nVersionCheck=\nVersionDownLoad=http://d/u.exe\n"
        "[Install]\nInstallTime=2025/01/02 03:04:05\n");
    CGlobalModule app;
    const std::string url = Narrow(app.GetLoginUrl());
    EXPECT_NE(url.find("&refer=a%26b%20c&uid=u%201&version=3001&installtime=2025/01/02&"),
              std::string::npos)
        << url;
    EXPECT_EQ(app.GetRefer(), L"a&b c");  // escaped in the addresses only
    EXPECT_EQ(app.GetUID(), L"u 1");
    EXPECT_EQ(app.m_nTopMost, 1);
    EXPECT_EQ(app.m_strVersionCheckUrl, L"");
    EXPECT_EQ(app.m_strVersionDownLoadUrl, L"http://d/u.exe");
    EXPECT_EQ(SettingsValue(L"Install", L"InstallTime"), "2025/01/02 03:04:05");
}

TEST_F(LaunchParameters, ShortInstallTimeAndDefaults) {
    // A stored date without padded fields gives fewer than eight digits. With no Common values,
    // both update addresses take their defaults and TopMost is 0.
    SetSettings("[Install]\nInstallTime=2025-1-2\n");
    CGlobalModule app;
    EXPECT_NE(Narrow(app.GetLoginUrl()).find("&installtime=202512&"), std::string::npos);
    EXPECT_EQ(app.m_strVersionCheckUrl, L"http://127.0.0.1:47803/Tiv/vlk/official/app.ini");
    EXPECT_EQ(app.m_strVersionDownLoadUrl,
              L"http://127.0.0.1:47803/Tiv/vlk/official/Rared_Uruvir.exe");
    EXPECT_EQ(app.m_nTopMost, 0);
}

TEST_F(LaunchParameters, UnwritableSettingsMakeEveryStartTheFirst) {
    // A folder in the file's place makes every read and write fail, so each start sees no count
    // and registers again.
    std::filesystem::create_directory(m_dir.path() + "/Stavel.ini");  // cannot be read or replaced
    for (int start = 0; start < 2; ++start) {
        CGlobalModule app;
        const std::string url = Narrow(app.GetLoginUrl());
        EXPECT_NE(url.find("&runcount=1&"), std::string::npos);
        EXPECT_NE(url.find("&regtimes=1"), std::string::npos);
    }
}

// The pay address joins the server and user name without escaping, unlike the login address. The
// activation marker is read back from ActiveCount: 1 counts as activated, 2 does not.
TEST_F(LaunchParameters, PayAddressAndActivationMarker) {
    CGlobalModule app;
    EXPECT_EQ(app.GetPayUrl(),
              L"http://127.0.0.1:47802/select.php?gamename=vlk&gameserver=&username=");
    app.m_strGameServer = L"S3";
    app.m_strUserName = L"player one";
    EXPECT_EQ(app.GetPayUrl(),
              L"http://127.0.0.1:47802/select.php?gamename=vlk&gameserver=S3&username=player one");
    EXPECT_FALSE(app.IsActivated());
    app.SetActivated();
    EXPECT_TRUE(app.IsActivated());
    EXPECT_EQ(SettingsValue(L"Common", L"ActiveCount"), "1");
    SetSettings("[Common]\nActiveCount=2\n");
    EXPECT_FALSE(app.IsActivated());
}

}  // namespace
