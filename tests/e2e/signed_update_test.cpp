// Signed updates against an attacker on the player's network, with the real client and
// platform-sim: every attack ends with nothing run, the login back and LastUpgrade.ini unchanged;
// a genuine offer runs the upgrader as a fresh process of its own. Transfers end within the
// build's (lowered) limits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ClientSession.h"
#include "support/TestEnvironment.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kKeys = TEST_KEYS_DIR;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string UpgradeFolder(const ClientSession& session) {
    return session.folder() + "/data/zu_vazez/Upgrade";
}

std::string LastUpgrade(const ClientSession& session) {
    return ReadText(UpgradeFolder(session) + "/LastUpgrade.ini");
}

// What is left in the upgrade folder's private upgrader folders.
std::vector<std::string> UpgraderLeftovers(const ClientSession& session) {
    std::vector<std::string> left;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(UpgradeFolder(session), ignored)) {
        if (entry.path().filename().string().rfind("upgrader-", 0) == 0) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

TEST(SignedUpdate, VersionFilesThatCannotBeVerifiedOfferNothingAndRecordNothing) {
    testing_support::TempDir given;
    // Sixteen MiB of a version file: before, read as settings at about 64 bytes a line, twice.
    const std::string huge = given.path() + "/huge.ini";
    {
        std::ofstream out(huge);
        out << "[version]\ncurrentversion=3.0.0.2\n";
        for (int i = 0; i < 16 * 1024; ++i) {
            out << std::string(1023, ';') << "\n";
        }
    }
    const std::string lastOffer = "[version]\nlastUpgradeVer=3.0.0.3\n";
    const struct {
        const char* what;
        std::vector<std::string> simOptions;
        std::string lastUpgrade;  // LastUpgrade.ini before the start
    } cases[] = {
        {"unsigned", {"--current-version", "3.0.0.2", "--unsigned"}, ""},
        {"expired", {"--current-version", "3.0.0.2", "--expires", "2020-01-01"}, ""},
        {"signed with another key",
         {"--current-version", "3.0.0.2", "--sign-key", kKeys + "/other-test.key"},
         ""},
        {"an older signed one replayed", {"--current-version", "3.0.0.2"}, lastOffer},
        {"huge", {"--version-file", huge}, ""},
        {"the largest number, unsigned", {"--current-version", "2147483647"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientSession session;
        if (!c.lastUpgrade.empty()) {
            std::filesystem::create_directories(UpgradeFolder(session));
            testing_support::WriteFile(UpgradeFolder(session) + "/LastUpgrade.ini", c.lastUpgrade);
        }
        session.StartSim(c.simOptions);
        session.StartClient();
        EXPECT_FALSE(OfferShownAfterTheVersionFile(session));
        EXPECT_TRUE(session.Requests(kUpgrader).empty());
        EXPECT_TRUE(session.ClientRunning());
        EXPECT_EQ(LastUpgrade(session), c.lastUpgrade);
        EXPECT_EQ(session.StopClient(), 0);
        EXPECT_EQ(ReadText(session.folder() + "/upgrader.log"), "");
    }
}

TEST(SignedUpdate, ATamperedUpgraderIsNotRunAndTheLoginComesBack) {
    ClientSession session;
    session.StartSim({"--current-version", "3.0.0.2", "--tamper-upgrader"});
    session.StartClient();
    session.WaitForShownTitle("升级提醒");
    session.Key("Return");
    session.WaitForRequest(kUpgrader);
    // The private folder exists from before the request; a refused upgrader takes it away, then
    // brings the login back.
    WaitUntil(
        "the refused upgrader's folder to go", [&] { return UpgraderLeftovers(session).empty(); },
        [&] { return " " + std::to_string(UpgraderLeftovers(session).size()) + " folder(s)"; });
    WaitForLogin(session);
    EXPECT_TRUE(session.ClientRunning());
    EXPECT_EQ(LastUpgrade(session), "");
    EXPECT_EQ(session.StopClient(), 0);
    // The tampered stand-in records "TAMP:" when it runs; nothing ran at all.
    EXPECT_EQ(ReadText(session.folder() + "/upgrader.log"), "");
}

// A server that sends a byte a second would keep the download, and the hidden client, for good.
TEST(SignedUpdate, ATricklingUpgraderEndsWithinItsLimitShowingProgressMeanwhile) {
    ClientSession session;
    // Two bytes a second: the stand-in script takes over a minute, past the test's patience.
    session.StartSim({"--current-version", "3.0.0.2", "--trickle-upgrader", "500"});
    session.StartClient();
    session.WaitForShownTitle("升级提醒");
    session.Key("Return");
    session.WaitForRequest(kUpgrader);
    const ClientWindow progress = session.WaitForShownTitle("正在下载新版本…");
    // The login pair is hidden first, though the X server may unmap it a turn after the progress
    // window maps.
    WaitUntil(
        "the progress window alone", [&] { return session.ShownWindows().size() == 1; },
        [&] { return session.DescribeShownWindows(); });
    WaitForLogin(session);  // and the progress window gone
    EXPECT_TRUE(session.ClientRunning());
    EXPECT_EQ(LastUpgrade(session), "");
    EXPECT_TRUE(UpgraderLeftovers(session).empty());
    EXPECT_EQ(session.StopClient(), 0);
    EXPECT_EQ(ReadText(session.folder() + "/upgrader.log"), "");
}

TEST(SignedUpdate, TheUpgraderStartsWithNothingOfTheClientsButItsThreeStreams) {
    ClientSession session;
    session.StartSim({"--current-version", "3.0.0.2", "--upgrader", UPGRADER_PROBE});
    session.StartClientLikeACarelessLauncher();
    session.WaitForShownTitle("升级提醒");
    session.Key("Return");
    EXPECT_EQ(session.WaitForClientExit(), 0);
    const std::string probe = session.folder() + "/home/probe.log";
    WaitUntil(
        "the upgrader to record how it was started",
        [&] { return ReadText(probe).find("folder mode:") != std::string::npos; },
        [&] { return " " + ReadText(probe); });
    EXPECT_EQ(ReadText(probe),
              "args: /S\n"
              "fds: 0 1 2\n"
              "ignored: 0000000000000000\n"
              "blocked: 0000000000000000\n"
              "session leader: yes\n"
              "file mode: 700\n"
              "folder mode: 700\n");
    EXPECT_NE(LastUpgrade(session).find("lastUpgradeVer=3.0.0.2"), std::string::npos);
}

// Before, "/setupsucc" against a trickling statistics host was still running after 80 s.
TEST(SignedUpdate, AnInstallReportToATricklingHostEndsWithinItsLimit) {
    ClientSession session("[Common]\nRunCount=4\n");
    // Two bytes a second, fast enough for any stall detection, of an answer under the size cap
    // that takes half an hour.
    session.StartSim({"--trickle", "stats=500", "--pad", "stats=4000"});
    session.StartClient({"/setupsucc"});
    EXPECT_NE(session.WaitForRequest(kReport).find("&ext_1=2&"), std::string::npos);
    EXPECT_EQ(session.WaitForClientExit(), 0);
    EXPECT_EQ(session.Requests(kReport).size(), 1u);
}

}  // namespace
}  // namespace e2e
