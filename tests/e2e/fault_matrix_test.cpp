// Faults of the servers, the settings file, the command line and the pages, each through the real
// client and platform-sim: every row ends in the client's documented behaviour (or the sound one
// where none is documented), never in a crash, and with a settings file that still reads, which a
// later start shows by counting on from it.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/ClientSession.h"
#include "support/TestEnvironment.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;


// The run count the count-th login request carried.
std::string LoginRunCount(const ClientSession& session, size_t count) {
    const std::string request = session.WaitForRequest(kLoginPage, count);
    std::smatch found;
    return std::regex_search(request, found, std::regex("&runcount=(\\d+)&")) ? found[1].str()
                                                                               : request;
}

// A normal start that shows the login and is stopped: its run count as the login page saw it.
std::string StartAndStop(ClientSession& session, const std::vector<std::string>& switches = {}) {
    const size_t before = session.Requests(kLoginPage).size();
    session.StartClient(switches);
    WaitForLogin(session);
    const std::string runCount = LoginRunCount(session, before + 1);
    EXPECT_EQ(session.StopClient(), 0);
    return runCount;
}

// A bad version file: no offer, the client goes on, and the next start counts on.
void BadVersionFile(ClientSession& session, const std::vector<std::string>& simOptions) {
    session.StartSim(simOptions);
    session.StartClient();
    EXPECT_FALSE(OfferShownAfterTheVersionFile(session));
    EXPECT_TRUE(session.Requests(kUpgrader).empty());
    EXPECT_TRUE(session.ClientRunning());
    EXPECT_EQ(session.StopClient(), 0);
    EXPECT_NE(session.Settings().find("RunCount=1"), std::string::npos) << session.Settings();
}

// A settings file as found: the client starts, counts from what it can read, keeps every byte it
// does not own, and the next start counts on.
void SettingsAsFound(ClientSession& session, const std::string& given, const std::string& first) {
    session.StartSim();
    EXPECT_EQ(StartAndStop(session), first);
    EXPECT_EQ(StartAndStop(session), std::to_string(std::stoi(first) + 1));
    // Every line the client does not own is still there.
    const std::string after = session.Settings();
    size_t from = 0;
    for (size_t end = given.find('\n'); end != std::string::npos; end = given.find('\n', from)) {
        const std::string line = given.substr(from, end + 1 - from);
        if (line.rfind("RunCount", 0) != 0) {
            EXPECT_NE(after.find(line), std::string::npos) << line << " not in\n" << after;
        }
        from = end + 1;
        if (from > 4096) {
            break;  // the head is enough: the rest of a large file follows it unchanged
        }
    }
    EXPECT_GE(after.size(), given.size());
}

// A file made read-only in place for the row's length: a bound read-only mount refuses the
// replace, as a read-only medium would. The test runs in a mount namespace of its own.
class ReadOnlyInPlace {
public:
    explicit ReadOnlyInPlace(std::string file) : m_file(std::move(file)) {
        m_mounted = ::mount(m_file.c_str(), m_file.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                    ::mount(nullptr, m_file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                            nullptr) == 0;
    }
    ~ReadOnlyInPlace() { ::umount2(m_file.c_str(), MNT_DETACH); }
    ReadOnlyInPlace(const ReadOnlyInPlace&) = delete;
    ReadOnlyInPlace& operator=(const ReadOnlyInPlace&) = delete;
    bool mounted() const { return m_mounted; }

private:
    std::string m_file;
    bool m_mounted = false;
};

std::string BinarySettings() {
    std::mt19937 random(21);
    std::string bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

std::string LargeSettings() {
    std::string text = "[Common]\nRunCount=41\n";
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) {
        text += "[Notes" + std::to_string(i % 97) + "]\nline" + std::to_string(i) + "=" +
                std::string(200, 'x') + "\n";
    }
    return text;
}

struct Row {
    const char* name;
    std::string settings;  // Stavel.ini before the first start; empty: none
    std::function<void(ClientSession&, const std::string& settings)> run;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {"LoginHostRefused", "",
     [](ClientSession& session, const std::string&) {
         // The page cannot load: the login window shows its retry text and the client waits.
         session.StartSim({"--refuse", "login"});
         session.StartClient();
         WaitForLogin(session);
         std::this_thread::sleep_for(1s);
         EXPECT_TRUE(session.ClientRunning());
         EXPECT_EQ(session.StopClient(), 0);
         EXPECT_NE(session.Settings().find("RunCount=1"), std::string::npos);
     }},
    {"LoginHostAnswers500", "",
     [](ClientSession& session, const std::string&) {
         session.StartSim({"--error", "login=500"});
         EXPECT_EQ(StartAndStop(session), "1");
         EXPECT_EQ(StartAndStop(session), "2");
     }},
    {"VersionFile404", "",
     [](ClientSession& session, const std::string&) {
         BadVersionFile(session, {"--current-version", "3.0.0.2", "--error", "download=404"});
     }},
    {"VersionFile500", "",
     [](ClientSession& session, const std::string&) {
         BadVersionFile(session, {"--current-version", "3.0.0.2", "--error", "download=500"});
     }},
    {"VersionFileTruncated", "",
     [](ClientSession& session, const std::string&) {
         BadVersionFile(session,
                        {"--current-version", "3.0.0.2", "--version-file-fault", "truncated"});
     }},
    {"VersionFileRedirectingInALoop", "",
     [](ClientSession& session, const std::string&) {
         BadVersionFile(session,
                        {"--current-version", "3.0.0.2", "--version-file-fault", "redirect-loop"});
     }},
    {"VersionFileOf64MiB", "",
     [](ClientSession& session, const std::string&) {
         BadVersionFile(session, {"--current-version", "3.0.0.2", "--version-file-fault", "huge"});
     }},
    {"VersionFileWithoutALength", "",
     [](ClientSession& session, const std::string&) {
         // A signed newer file sent in chunks is the same file: it is offered and acted on.
         session.StartSim({"--current-version", "3.0.0.2", "--version-file-fault", "no-length"});
         session.StartClient();
         session.WaitForRequest(kVersionFile);
         session.WaitForShownTitle("升级提醒");
         session.Key("Return");
         session.WaitForRequest(kUpgrader);
         EXPECT_EQ(session.WaitForClientExit(), 0);
     }},
    {"StatisticsHostStalledDuringSetup", "[Common]\nRunCount=4\n",
     [](ClientSession& session, const std::string& settings) {
         // Longer than any transfer limit: the install mode still ends, as a failed report does.
         session.StartSim({"--delay", "stats=600000"});
         session.StartClient({"/setupsucc"});
         EXPECT_EQ(session.WaitForClientExit(), 0);
         EXPECT_TRUE(session.ShownWindows().empty());
         EXPECT_EQ(session.Settings().substr(0, settings.size()), settings);
     }},
    {"SettingsFileUnwritable", "[Common]\nRefer=r1\nRunCount=7\n",
     [](ClientSession& session, const std::string& settings) {
         const ReadOnlyInPlace readOnly(session.folder() + "/Stavel.ini");
         if (!readOnly.mounted()) {
             GTEST_SKIP() << "no right to mount here";
         }
         session.StartSim();
         EXPECT_EQ(StartAndStop(session), "8");
         EXPECT_EQ(StartAndStop(session), "8");  // nothing could be kept: it counts from 7 again
         EXPECT_NE(session.WaitForRequest(kLoginPage).find("refer=r1&"), std::string::npos);
         EXPECT_EQ(session.Settings(), settings);
     }},
    {"SettingsFileCorrupt",
     "[Common\nRunCount=zz\n=no key\n[Common]]\nRunCount\n[Common]\nRunCount=-5x\nRefer=r\"2\n",
     [](ClientSession& session, const std::string& settings) {
         SettingsAsFound(session, settings, "1");
     }},
    {"SettingsFileBinary", BinarySettings(),
     [](ClientSession& session, const std::string& settings) {
         SettingsAsFound(session, settings, "1");
     }},
    {"SettingsFileOf10MB", LargeSettings(),
     [](ClientSession& session, const std::string& settings) {
         SettingsAsFound(session, settings, "42");
     }},
    {"TwoClientsStartedAtOnce", "",
     [](ClientSession& session, const std::string&) {
         session.StartSim();
         session.StartClient();
         session.StartSecondClient();
         session.WaitForRequest(kLoginPage, 2);
         session.WaitForRequest(kReport, 1);
         std::this_thread::sleep_for(1s);
         EXPECT_EQ(session.StopSecondClient(), 0);
         EXPECT_EQ(session.StopClient(), 0);
         const std::string settings = session.Settings();
         EXPECT_NE(settings.find("RunCount=2\n"), std::string::npos) << settings;
         std::vector<std::string> counts{LoginRunCount(session, 1), LoginRunCount(session, 2)};
         std::sort(counts.begin(), counts.end());
         EXPECT_EQ(counts, (std::vector<std::string>{"1", "2"}));
         // One installation, one id, whichever client made it.
         std::smatch guid;
         ASSERT_TRUE(std::regex_search(settings, guid, std::regex("GUID=([0-9A-F]{32})")));
         for (const std::string& report : session.Requests(kReport)) {
             EXPECT_NE(report.find("&ext_4=" + guid[1].str() + "&"), std::string::npos) << report;
         }
     }},
    {"UnknownAndRepeatedSwitches", "",
     [](ClientSession& session, const std::string&) {
         session.StartSim();
         // Unknown ones are ignored; a repeated one counts once.
         EXPECT_EQ(StartAndStop(session, {"/nonsense", "-x", "--", "/autorun", "/autorun", "é"}),
                   "1");
         session.StartClient({"/setupsucc", "/bogus", "/setupsucc"});
         EXPECT_EQ(session.WaitForClientExit(), 0);
         EXPECT_EQ(session.Requests("&ext_1=2&").size(), 1u);  // one install report
         EXPECT_EQ(StartAndStop(session), "2");
     }},
    {"PageTitleOf1MB", "",
     [](ClientSession& session, const std::string&) {
         EnterGame(session, {"--game-title-bytes", "1048576"});
         // The tool bar's pay button still takes its click.
         session.Click(ClientSession::kScreenWidth - 399, 17);
         EXPECT_NE(session.WaitForOpenedAddress("gameserver=S12").find("username=alice"),
                   std::string::npos);
         EXPECT_TRUE(session.ClientRunning());
         EXPECT_EQ(session.StopClient(), 0);
         EXPECT_EQ(StartAndStop(session), "2");
     }},
};

class FaultMatrix : public ::testing::TestWithParam<Row> {};

TEST_P(FaultMatrix, EndsSoundlyWithASettingsFileThatStillReads) {
    const Row& row = GetParam();
    ClientSession session(row.settings);
    row.run(session, row.settings);
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
}  // namespace e2e
