// The real client against a login page written against the player: whatever it tries, the
// player's files stay as they were, new windows reach only the player's browser and only for
// web addresses, and the page's process runs in namespaces of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ClientSession.h"
#include "support/TestEnvironment.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kHostileSim = {"--login-page", "hostile"};

Rect LoginRect() {
    return CentredRect(1024, 700);
}

// The hostile page's bands, as fractions of the page's height (the page sits at 355, 244 in
// the login window and is 606 x 394).
void ClickBand(const ClientSession& session, double heightFraction) {
    session.Click(LoginRect().x + 355 + 303, LoginRect().y + 244 + static_cast<int>(394 * heightFraction));
}

// Every entry under the folder: its kind, its permissions and, for a file, its content.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto status = fs::symlink_status(entry.path());
        std::ostringstream described;
        described << static_cast<int>(status.type()) << " " << std::oct
                  << static_cast<unsigned>(status.permissions());
        if (fs::is_regular_file(status)) {
            described << " " << testing_support::ReadFile(entry.path().string());
        }
        entries[fs::relative(entry.path(), root).string()] = described.str();
    }
    return entries;
}

TEST(HostilePage, DownloadsOfEveryKindLeaveTheHomeFolderAsItWas) {
    ClientSession session;
    const std::string home = session.folder() + "/home";
    fs::create_directories(home + "/Downloads");
    testing_support::WriteFile(home + "/Downloads/velkora-trap.txt", "the player's own\n");
    const auto before = Snapshot(home);

    session.StartSim(kHostileSim);
    session.StartClient();
    WaitForLogin(session);
    session.WaitForRequest("GET /trap/attachment.txt");
    session.WaitForRequest("GET /trap/blob.bin");
    session.WaitForRequest("GET /trap/done");  // the page has tried its link with download
    EXPECT_EQ(session.StopClient(), 0);

    EXPECT_EQ(Snapshot(home), before);
}

TEST(HostilePage, NewWindowsOpenOnlyWebAddressesOnlyInThePlayersBrowser) {
    ClientSession session;
    session.StartSim(kHostileSim);
    session.StartClient();
    WaitForLogin(session);

    ClickBand(session, 0.15);  // window.open of a web address
    session.WaitForOpenedAddress("/trap/opened?n=1");
    ClickBand(session, 0.5);   // window.open of file:///etc/passwd
    ClickBand(session, 0.85);  // a link with target _blank, asked for after the file
    session.WaitForOpenedAddress("/trap/opened?n=2");

    const auto opened = session.OpenedAddresses();
    ASSERT_EQ(opened.size(), 2U) << opened.size();
    EXPECT_EQ(opened[0].rfind("http://", 0), 0U) << opened[0];
    EXPECT_NE(opened[0].find("/trap/opened?n=1"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("/trap/opened?n=2"), std::string::npos) << opened[1];
    // Nothing of them was loaded inside the client, and it shows no window more.
    EXPECT_TRUE(session.Requests("/trap/opened").empty());
    WaitForLogin(session);
    EXPECT_TRUE(session.ClientRunning());
}

std::vector<pid_t> Descendants(pid_t ancestor) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children[parent].push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> open = {ancestor};
    while (!open.empty()) {
        const pid_t next = open.back();
        open.pop_back();
        for (pid_t child : children[next]) {
            found.push_back(child);
            open.push_back(child);
        }
    }
    return found;
}

std::vector<pid_t> WebProcesses(pid_t client) {
    std::vector<pid_t> web;
    for (pid_t pid : Descendants(client)) {
        const std::string comm = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/comm");
        if (comm.rfind("WebKitWebProces", 0) == 0) {
            web.push_back(pid);
        }
    }
    return web;
}

std::string Namespace(pid_t pid, const std::string& kind) {
    std::error_code ignored;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/" + kind, ignored).string();
}

TEST(HostilePage, PagesRunInNamespacesOfTheirOwn) {
    ClientSession session;
    session.StartSim();
    session.StartClient();
    WaitForLogin(session);
    std::vector<pid_t> web;
    WaitUntil(
        "the client's web process", [&] { return !(web = WebProcesses(session.ClientPid())).empty(); },
        [] { return std::string(" none"); });

    for (const char* kind : {"mnt", "pid", "net"}) {
        const std::string own = Namespace(session.ClientPid(), kind);
        ASSERT_FALSE(own.empty()) << kind;
        for (pid_t pid : web) {
            EXPECT_NE(Namespace(pid, kind), own) << kind << " of web process " << pid;
        }
    }
}

// Where the machine gives no namespaces for the sandbox, the client says so and still shows its
// pages: here the sandbox's helper fails as it does without user namespaces.
TEST(HostilePage, WithoutNamespacesForASandboxThePagesStillShow) {
    ClientSession session;
    session.StartSim();
    session.StartClientWrapped(
        {"/usr/bin/unshare", "--mount", "--", "/bin/sh", "-c",
         "mount --bind /bin/false /usr/bin/bwrap && exec \"$0\" \"$@\""});
    WaitForLogin(session);
    session.WaitForRequest("GET /controller/client.php?");
    EXPECT_NE(session.ClientErrors().find("velkora: this machine gives no namespaces for a "
                                          "sandbox"),
              std::string::npos)
        << session.ClientErrors();
    EXPECT_EQ(session.StopClient(), 0);
}

}  // namespace
}  // namespace e2e
