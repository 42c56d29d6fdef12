// platform-sim as a real process, every host on a port the system picks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SignedVersionFile.h"
#include "support/TestEnvironment.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Passed to posix_spawn so that children inherit this process's environment, including the folders
// the test environment set.
extern char** environ;

namespace {

const std::vector<std::string> kHosts = {"login", "pay",   "download", "stats",
                                         "site",  "forum", "service"};

// Starts a program with its standard output and error in files; no shell in between.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& out, const std::string& err) {
    // Opens standard output and error in the child as fresh files with mode 0600, truncating any
    // earlier content.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The pointers point into argv's strings, which stay alive until posix_spawn returns.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn takes args[0] as a path and does no PATH search, so the program must be given
    // with its path.
    const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// The exit code, or -1 when the process did not end normally within the time.
int WaitExit(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(10)) {
    // Polls without blocking every 5 ms. On timeout the child is left running and unreaped.
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // -1 also when the child was ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port that was free a moment ago, for the cases that need a known port nobody serves.
int FreePort() {
    // Binding port 0 lets the system choose a free loopback port; after close the port is free
    // again but not reserved, so another process could take it.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t size = sizeof(addr);
    getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size);
    close(sock);
    return ntohs(addr.sin_port);
}

// The parameter's name becomes the test name, so each name must be a valid googletest name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Runs one platform-sim process with its log, ready file and output in its own TempDir. A sim that
// ended while starting has pid -1 and keeps its exit code; otherwise the host addresses come from
// the ready file.
class Sim {
public:
    // Every host on a free port, then the extra options; waits until it is ready or has ended.
    explicit Sim(const std::vector<std::string>& extra) {
        // PLATFORM_SIM is the program's path.
        std::vector<std::string> argv = {PLATFORM_SIM, "--log", Path("requests.log"),
                                         "--ready-file", Path("ready")};
        for (const std::string& host : kHosts) {
            // Port 0 for every host, so the sim binds free ports and lists them in the ready file.
            argv.insert(argv.end(), {"--host", host + "=127.0.0.1:0"});
        }
        // Extra options come after the defaults, as with the Refused case's --host pay option.
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_pid = Spawn(argv, Path("stdout"), Path("stderr"));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits up to 10 s for the ready file or the child's exit, whichever comes first.
        while (!std::filesystem::exists(Path("ready")) && std::chrono::steady_clock::now() < end) {
            int status = 0;
            // An early exit is reaped here and recorded, so the destructor and running() see no
            // process.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The ready file is read as whitespace-separated pairs of host and base address; hosts
        // that are not listed keep no base.
        std::istringstream lines(ReadFile(Path("ready")));
        std::string host, base;
        while (lines >> host >> base) {
            m_bases[host] = base;
        }
    }
    // Kills and reaps a sim still running; after Stop or a failed start, m_pid is -1 and nothing
    // is done.
    ~Sim() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool running() const { return m_pid > 0; }
    // The exit code of a sim that ended while starting.
    int exitCode() const { return m_exitCode; }
    std::string Path(const std::string& name) const { return m_dir.path() + "/" + name; }
    std::string Base(const std::string& host) const {
        const auto it = m_bases.find(host);
        return it == m_bases.end() ? "" : it->second;
    }
    // The text after the last colon; a base ending in ":41234" gives "41234", and an unknown host
    // gives the whole empty base.
    std::string Port(const std::string& host) const {
        const std::string base = Base(host);
        return base.substr(base.rfind(':') + 1);
    }
    // A new client per request; URL encoding is off, so the target goes out byte for byte, which
    // the log checks rely on.
    httplib::Result Get(const std::string& host, const std::string& target) const {
        httplib::Client client(Base(host));
        client.set_url_encode(false);
        return client.Get(target.c_str());
    }
    std::string Log() const { return ReadFile(Path("requests.log")); }

    // Returns WaitExit's result, so 0 means the sim exited normally with code 0 within 10 s.
    int Stop(int signal = SIGTERM) {
        kill(m_pid, signal);
        const int code = WaitExit(m_pid);
        m_pid = -1;
        return code;
    }

private:
    // Constructed before the constructor's body runs, so Path works there.
    TempDir m_dir;
    pid_t m_pid = -1;
    int m_exitCode = -1;
    std::map<std::string, std::string> m_bases;
};

// ---------------------------------------------------------------------------------------------

struct PageCase {
    // name is the test name, host a key of kHosts, and bodyPart text that must appear in the
    // answer body; it may be empty.
    const char* name;
    const char* host;
    const char* target;
    int status;
    const char* bodyPart;
};

class PlatformSimPages : public ::testing::TestWithParam<PageCase> {};

// Each request answers as the client expects and leaves exactly one log line with the target as
// it was sent.
TEST_P(PlatformSimPages, AnswersAndLogsTheRawTarget) {
    // Each case starts its own sim, so its log holds only this request.
    const PageCase& c = GetParam();
    Sim sim({});
    ASSERT_TRUE(sim.running());
    // The target is sent unencoded, including any percent escapes already in it.
    const auto res = sim.Get(c.host, c.target);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    EXPECT_NE(res->body.find(c.bodyPart), std::string::npos) << res->body;
    // The log line is host, port, method, raw target and status, followed by a newline.
    EXPECT_EQ(sim.Log(), std::string(c.host) + " " + sim.Port(c.host) + " GET " + c.target + " " +
                             std::to_string(c.status) + "\n");
    EXPECT_EQ(sim.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, PlatformSimPages,
    ::testing::Values(
        PageCase{"LoginPageShowsItsQuery", "login",
                 "/controller/client.php?game_id=237&tpl_type=game1&refer=r%20x&uid=u1&version=3001"
                 "&installtime=20250301&runcount=2&curtime=20250301101500&showlogintype=3",
                 200, "refer=<b>r x</b>"},
        PageCase{"LoginPageEntersWithTheMarkers", "login",
                 "/controller/client.php?game_id=237&tpl_type=game1", 200,
                 "wd_server=' + chosen + '&wd_entergame=1&wd_username="},
        PageCase{"GamePageTitleNamesTheServer", "login",
                 "/game/enter.php?wd_server=S12&wd_entergame=1&wd_username=%E5%B0%8F", 200,
                 "<title>Tiv《Velkora》S12</title>"},
        PageCase{"GamePageEscapesTheUserName", "login",
                 "/game/enter.php?wd_entergame=1&wd_username=a%3Cb", 200, "勇者 a&lt;b"},
        PageCase{"GamePageLeavesWithTheMarker", "login",
                 "/game/enter.php?wd_server=S3&wd_entergame=1", 200,
                 "href=\"/game/leave.php?wd_returnlogin=1\">返回登录"},
        PageCase{"LeavePage", "login", "/game/leave.php?wd_returnlogin=1", 200, "重新登录"},
        PageCase{"PayPageShowsItsQuery", "pay",
                 "/select.php?gamename=vlk&gameserver=S3&username=bob%26co", 200,
                 "<td>bob&amp;co</td>"},
        PageCase{"OfficialSite", "site", "/", 200, "官方网站"},
        PageCase{"Guides", "site", "/gonglue/", 200, "游戏攻略"},
        PageCase{"ForumBoard", "forum", "/index.php?gid=" FORUM_BOARD, 200, "Velkora 讨论区"},
        PageCase{"UnknownForumBoard", "forum", "/index.php?gid=1", 404, "版块不存在"},
        PageCase{"CustomerService", "service", "/", 200, "客服中心"},
        PageCase{"Statistics", "stats",
                 "/controller/istat.controller.php?item=vlkclient1&platform=tivnet&game_id=237"
                 "&ext_1=5&ext_2=&ext_3=a%26b&ext_4=0A1B&ext_5=F00D&ext_6=2&browser_type=3001",
                 200, "ok"},
        PageCase{"UnknownPath", "download", "/Tiv/vlk/official/missing.ini", 404, ""}),
    CaseName<PageCase>);

// ---------------------------------------------------------------------------------------------

struct VersionCase {
    const char* name;
    std::vector<std::string> options;
    std::string start;  // the file's first lines
    bool isSigned;
};

class PlatformSimVersionFile : public ::testing::TestWithParam<VersionCase> {};

// The offered version and range, the upgrader's size and hash, and (unless told otherwise) the
// test key's signature, which the client's tests verify.
TEST_P(PlatformSimVersionFile, CarriesTheOfferedVersion) {
    // Options come from the case, as extra sim arguments.
    Sim sim(GetParam().options);
    ASSERT_TRUE(sim.running());
    const auto res = sim.Get("download", "/Tiv/vlk/official/app.ini");
    const auto upgrader = sim.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe");
    ASSERT_TRUE(res);
    ASSERT_TRUE(upgrader);
    EXPECT_EQ(res->status, 200);
    // rfind with position 0 tests whether the body starts with the expected first lines.
    EXPECT_EQ(res->body.rfind(GetParam().start, 0), 0u) << res->body;
    // Size and SHA-256 must describe the upgrader that this sim actually serves.
    EXPECT_NE(res->body.find("\nupgradersize=" + std::to_string(upgrader->body.size()) +
                             "\nupgradersha256=" + update_sign::Sha256Hex(upgrader->body) +
                             "\nexpires=2099-12-31\n"),
              std::string::npos)
        << res->body;
    // The signature section must be present exactly when the case expects a signed file.
    EXPECT_EQ(res->body.find("\n[signature]\necdsa-p256-sha256=") != std::string::npos,
              GetParam().isSigned)
        << res->body;
    EXPECT_EQ(sim.Stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlatformSimVersionFile,
    ::testing::Values(
        // By default the client's own version: nothing newer is offered.
        VersionCase{"ClientsOwnByDefault",
                    {},
                    "[version]\ncurrentversion=" CLIENT_VERSION_TEXT "\nupgraderange=\n",
                    true},
        VersionCase{"FromOptions",
                    {"--current-version", "3.0.0.2", "--upgrade-range", "3000-3001"},
                    "[version]\ncurrentversion=3.0.0.2\nupgraderange=3000-3001\n",
                    true},
        VersionCase{"Unsigned",
                    {"--current-version", "3.0.0.2", "--unsigned"},
                    "[version]\ncurrentversion=3.0.0.2\nupgraderange=\n",
                    false},
        // The signer refuses a version that compares wrongly once joined; served unsigned.
        VersionCase{"IncomparableUnsigned",
                    {"--current-version", "3.0.0.10"},
                    "[version]\ncurrentversion=3.0.0.10\nupgraderange=\n",
                    false}),
    CaseName<VersionCase>);

// Given files are served verbatim in place of the generated ones.
TEST(PlatformSim, ServesTheVersionFileAndUpgraderItIsGiven) {
    TempDir dir;
    WriteFile(dir.path() + "/given.ini", "[version]\ncurrentversion=9.9.9.9\n");
    WriteFile(dir.path() + "/given.exe", "an upgrader");
    Sim sim({"--version-file", dir.path() + "/given.ini", "--upgrader", dir.path() + "/given.exe"});
    ASSERT_TRUE(sim.running());
    EXPECT_EQ(sim.Get("download", "/Tiv/vlk/official/app.ini")->body,
              "[version]\ncurrentversion=9.9.9.9\n");
    EXPECT_EQ(sim.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe")->body, "an upgrader");
    EXPECT_EQ(sim.Stop(), 0);
}

// A tampered upgrader keeps its size and loses its hash; the version file still signs the real one.
TEST(PlatformSim, TampersTheUpgraderItServes) {
    // Two sims at once, each on its own free ports.
    Sim honest({});
    Sim tampered({"--tamper-upgrader"});
    ASSERT_TRUE(honest.running());
    ASSERT_TRUE(tampered.running());
    const std::string real = honest.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe")->body;
    const std::string served = tampered.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe")->body;
    // Same length, different bytes.
    EXPECT_EQ(served.size(), real.size());
    EXPECT_NE(served, real);
    // The tampered upgrader must not contain this text.
    EXPECT_EQ(served.find("'args:"), std::string::npos);
    const std::string file = tampered.Get("download", "/Tiv/vlk/official/app.ini")->body;
    // The version file gives the size of what is served, but not its hash.
    EXPECT_NE(file.find("upgradersize=" + std::to_string(served.size()) + "\n"),
              std::string::npos);
    EXPECT_EQ(file.find("upgradersha256=" + update_sign::Sha256Hex(served)), std::string::npos);
    EXPECT_EQ(honest.Stop(), 0);
    EXPECT_EQ(tampered.Stop(), 0);
}

TEST(PlatformSim, PadsAndTricklesOnlyWhatItIsTold) {
    Sim sim({"--pad", "stats=10", "--trickle-upgrader", "1"});
    ASSERT_TRUE(sim.running());
    // "ok\n" is 3 bytes, padded with 7 spaces to the 10 requested.
    EXPECT_EQ(sim.Get("stats", "/controller/istat.controller.php")->body, "ok\n       ");
    // The stats padding leaves the upgrader untouched; it still starts with its shell line.
    EXPECT_EQ(sim.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe")->body.rfind("#!/bin/sh", 0),
              0u);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(PlatformSim, RefusesAKeyItCannotRead) {
    // A key path that does not exist stops the sim before it is ready.
    Sim sim({"--current-version", "3.0.0.2", "--sign-key", "/no/such/key"});
    EXPECT_FALSE(sim.running());
    // Exit code 1 from a start failure, as opposed to 2 for bad arguments in the command-line
    // cases.
    EXPECT_EQ(sim.exitCode(), 1);
}

// ---------------------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    std::vector<std::string> options;
    const char* host;
    const char* target;
    int status;  // 0: the connection is refused
    int minMs;   // the answer takes at least this long
};

class PlatformSimFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlatformSimFaults, AffectOnlyTheirHost) {
    const FaultCase& c = GetParam();
    Sim sim(c.options);
    ASSERT_TRUE(sim.running());
    // Times only the request, after the sim is already running.
    const auto start = std::chrono::steady_clock::now();
    const auto res = sim.Get(c.host, c.target);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // For a refused host, no log line may be written.
    if (c.status == 0) {
        EXPECT_FALSE(res);
        EXPECT_EQ(res.error(), httplib::Error::Connection);
        EXPECT_EQ(sim.Log(), "");
    } else {
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_GE(ms, c.minMs);
        EXPECT_EQ(sim.Log(), std::string(c.host) + " " + sim.Port(c.host) + " GET " + c.target +
                                 " " + std::to_string(c.status) + "\n");
    }
    // Another host on the same sim must be unaffected by the fault.
    const auto other = sim.Get("service", "/");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    EXPECT_EQ(sim.Stop(), 0);
}

// Computed once when the program loads; the port is one that FreePort found free at that moment.
const std::string kRefusedPay = "pay=127.0.0.1:" + std::to_string(FreePort());

INSTANTIATE_TEST_SUITE_P(
    Options, PlatformSimFaults,
    ::testing::Values(
        FaultCase{"DownloadError404",
                  {"--error", "download=404"},
                  "download",
                  "/Tiv/vlk/official/app.ini",
                  404,
                  0},
        FaultCase{"LoginError500",
                  {"--error", "login=500"},
                  "login",
                  "/controller/client.php?game_id=237",
                  500,
                  0},
        FaultCase{"ErrorOnEveryPath", {"--error", "stats=500"}, "stats", "/no/such/path", 500, 0},
        FaultCase{"Delay",
                  {"--delay", "stats=600"},
                  "stats",
                  "/controller/istat.controller.php?item=x",
                  200,
                  600},
        // Ten bytes, one every 100 ms.
        FaultCase{"TrickleAndPad",
                  {"--trickle", "stats=100", "--pad", "stats=10"},
                  "stats",
                  "/controller/istat.controller.php?item=x",
                  200,
                  900},
        // Refused even though it was given an address: nothing listens there.
        FaultCase{
            "Refused", {"--host", kRefusedPay, "--refuse", "pay"}, "pay", "/select.php", 0, 0}),
    CaseName<FaultCase>);

// A refused host gets no line in the ready file, so its Base is empty.
TEST(PlatformSim, ReadyFileListsOnlyServedHosts) {
    Sim sim({"--refuse", "pay", "--refuse", "forum"});
    ASSERT_TRUE(sim.running());
    for (const std::string& host : kHosts) {
        EXPECT_EQ(sim.Base(host).empty(), host == "pay" || host == "forum") << host;
    }
    // The whole stderr must be this single line.
    EXPECT_EQ(ReadFile(sim.Path("stderr")), "platform-sim ready\n");
    EXPECT_EQ(sim.Stop(), 0);
}

// ---------------------------------------------------------------------------------------------

// The client saves the upgrader, makes it executable and starts it with "/S" alone.
TEST(PlatformSim, UpgraderRecordsHowItWasStarted) {
    // The upgrader runs from a test folder and writes its record to a path containing a quote,
    // which checks how the path is carried.
    TempDir dir;
    const std::string record = dir.path() + "/it's upgrader.log";  // a quote in the path
    Sim sim({"--upgrader-log", record});
    ASSERT_TRUE(sim.running());
    const auto res = sim.Get("download", "/Tiv/vlk/official/Rared_Uruvir.exe");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    // The file name here is the one the client saves the upgrader under.
    const std::string upgrader = dir.path() + "/TivStavelUpgrade.exe";
    WriteFile(upgrader, res->body);
    // Owner execute permission lets Spawn run the downloaded file directly.
    chmod(upgrader.c_str(), 0700);

    for (int run = 0; run < 2; ++run) {
        // Started twice with only "/S"; each run must exit 0.
        const pid_t pid = Spawn({upgrader, "/S"}, dir.path() + "/out", dir.path() + "/err");
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitExit(pid), 0);
    }
    // One line per run, appended rather than overwritten.
    EXPECT_EQ(ReadFile(record), "args: /S\nargs: /S\n");
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(PlatformSim, StopsCleanlyOnInterruptAndTerminate) {
    // Each signal gets a fresh sim; each must exit with code 0.
    for (int signal : {SIGINT, SIGTERM}) {
        Sim sim({});
        ASSERT_TRUE(sim.running());
        EXPECT_EQ(sim.Stop(signal), 0) << signal;
    }
}

// A delayed answer in flight must not hold up the end.
TEST(PlatformSim, StopCutsDelaysShort) {
    // A 60 s delay, far beyond WaitExit's 10 s limit, so Stop passes only if the sim ends without
    // waiting for it.
    Sim sim({"--delay", "login=60000"});
    ASSERT_TRUE(sim.running());
    // The request runs on its own thread; sim is captured by reference and outlives the join.
    std::thread request([&sim] { sim.Get("login", "/controller/client.php"); });
    // Gives the request time to reach the sim before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sim.Stop(), 0);
    // Waits for the request to end.
    request.join();
}

// Taken by another sim: a second stand-in must not quietly share the port with the first.
TEST(PlatformSim, TakenPortFailsWithTheHostNamed) {
    // first keeps the port bound while second tries to use it.
    Sim first({});
    ASSERT_TRUE(first.running());
    const std::string port = first.Port("forum");

    // Asks for the forum host on the first sim's port.
    Sim second({"--host", "forum=127.0.0.1:" + port});
    EXPECT_FALSE(second.running());
    EXPECT_EQ(second.exitCode(), 1);
    // The error must name the host and the address it could not use.
    EXPECT_NE(ReadFile(second.Path("stderr")).find("forum host on 127.0.0.1:" + port),
              std::string::npos);
    // A failed start must not leave a ready file.
    EXPECT_FALSE(std::filesystem::exists(second.Path("ready")));
    EXPECT_EQ(first.Stop(), 0);
}

// ---------------------------------------------------------------------------------------------

struct CommandLineCase {
    // stream names the output file to search for text, either "stdout" or "stderr".
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* stream;
    const char* text;
};

class PlatformSimCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(PlatformSimCommandLine, ExplainsAndExits) {
    const CommandLineCase& c = GetParam();
    TempDir dir;
    // Only the case's arguments, without the log and host options that Sim adds.
    std::vector<std::string> argv = {PLATFORM_SIM};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const pid_t pid = Spawn(argv, dir.path() + "/stdout", dir.path() + "/stderr");
    ASSERT_GT(pid, 0);
    // 0 for --help and 2 for each usage error in this table.
    EXPECT_EQ(WaitExit(pid), c.exitCode);
    const std::string output = ReadFile(dir.path() + "/" + c.stream);
    // Only a substring of the output is required.
    EXPECT_NE(output.find(c.text), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Options, PlatformSimCommandLine,
    ::testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "stdout", "login " LOGIN_HOST "\n"},
        CommandLineCase{"UnknownOption", {"--bogus", "1"}, 2, "stderr", "unknown option '--bogus'"},
        CommandLineCase{"StrayArgument", {"stray"}, 2, "stderr", "unexpected argument 'stray'"},
        CommandLineCase{"MissingValue", {"--log"}, 2, "stderr", "--log needs a value"},
        CommandLineCase{"UnknownHost", {"--refuse", "moon"}, 2, "stderr", "unknown host 'moon'"},
        CommandLineCase{
            "DelayWithoutValue", {"--delay", "login"}, 2, "stderr", "expected HOST=VALUE"},
        CommandLineCase{"NegativeDelay", {"--delay", "login=-5"}, 2, "stderr", "HOST=MILLISECONDS"},
        CommandLineCase{"ErrorNotAnError", {"--error", "login=200"}, 2, "stderr", "400 to 599"},
        CommandLineCase{"HostWithoutPort", {"--host", "login=127.0.0.1"}, 2, "stderr", "IP:PORT"},
        CommandLineCase{
            "HostNotHttp", {"--host", "login=https://127.0.0.1:1"}, 2, "stderr", "IP:PORT"},
        CommandLineCase{
            "PortTooLarge", {"--host", "login=127.0.0.1:70000"}, 2, "stderr", "IP:PORT"}),
    CaseName<CommandLineCase>);

}  // namespace
