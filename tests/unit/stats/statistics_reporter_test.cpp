/*
 * Tests the statistics reporter end to end: each case builds a StatisticsReporter against its own
 * ReportServer, sends install, uninstall or activation reports, and then checks the query the
 * server received, the settings file, the scratch file that holds the server's answer, and the
 * WM_CLOSE_CLIENT messages queued for the login window. The fixture resets the fake platform and
 * g_module first, then points the process path and command line into a fresh folder, so the
 * settings and switches that a case writes are what the reporter reads. Close messages stay
 * pending for the whole case, so counts add up across the reports sent in one case.
 */
#include "stats/StatisticsReporter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "windows/ClientMessages.h"
#include "base/Folders.h"
#include "app/GlobalModule.h"
#include "base/SettingsFile.h"
#include "net/DownloadPool.h"
#include "platform/fake/fake_machine.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_ui.h"
#include "stats/ReportServer.h"
#include "support/TestEnvironment.h"

using report_test::ReportServer;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// MD5 of "001122334455", the hardware text of the one adapter the fixture's machine has.
constexpr char kMachineId[] = "572e74cdf761d0e4038509919cd8af1a";

// Copies each wide character into a char one by one, with no encoding step.
std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

// Formats the current local time with a strftime pattern into a 32-byte buffer; for example,
// "%Y%m%d" gives eight digits.
std::string Today(const char* pattern) {
    const std::time_t now = std::time(nullptr);
    char text[32] = {};
    std::strftime(text, sizeof text, pattern, std::localtime(&now));
    return text;
}

// The value of key in a query whose values hold no "&".
std::string Param(const std::string& target, const std::string& key) {
    // Searches for "&key=", so a key placed straight after "?" is reported as absent. The value
    // starts after the "&" and the "=", which is key.size() + 2 characters past start. For
    // "...&ext_1=5&ext_2=" and key ext_1, it returns "5". For the last key, find gives npos, and
    // substr then takes the rest of the string.
    const std::size_t start = target.find("&" + key + "=");
    if (start == std::string::npos) {
        return "<absent>";
    }
    const std::size_t value = start + key.size() + 2;
    return target.substr(value, target.find('&', value) - value);
}

// Polls done every 5 ms; it returns false only once 20 s have passed without success, so a failing
// wait costs that long.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Each case is a client in a program folder of its own, with a login window to close, reporting
// to a server of its own, on a machine with one network adapter and no café software.
class StatisticsReports : public ::testing::Test {
protected:
    // The order matters: the fakes and the module are reset before the adapter and program list
    // are set, and StartProcess then places the module file inside this case's folder.
    void SetUp() override {
        plat::fake::Reset();
        g_module.Reset();  // before the case's folder exists, so that it writes no settings there
        plat::fake::ResetMachine();
        plat::fake::SetNetworkAdapters({{true, true, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}});
        plat::fake::SetRunningProgramNames({});
        // Registers a class that uses the default window procedure, so the login form has a real
        // window handle whose WM_CLOSE_CLIENT messages CloseRequests can find.
        StartProcess(L"");
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ReportTestLogin";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        ASSERT_TRUE(g_module.m_formLogin.Create(L"ReportTestLogin", L"", nullptr));
    }

    // Switches are appended straight after the program path, so each one must start with a space,
    // as in L" /autorun". wpath ends with a separator, so "velkora" lands inside the case folder.
    void StartProcess(const std::wstring& switches) {
        plat::fake::SetModuleFilePath(m_dir.wpath() + L"velkora");
        plat::fake::SetCommandLineText(m_dir.wpath() + L"velkora" + switches);
    }
    // Each call builds a new reporter; CommonFieldsAreReadOncePerReporter shows that one reporter
    // keeps what it first read, so cases that change settings need a fresh one.
    StatisticsReporter Reporter() const { return StatisticsReporter(g_module, m_server.ServiceAddress()); }
    // Overwrites the whole settings file; an empty string leaves an empty file.
    void SetSettings(const std::string& content) const {
        WriteFile(m_dir.path() + "/Stavel.ini", content);
    }
    // "<absent>" is the default IniGetString gives back when the section or key is missing.
    static std::string SettingsValue(const wchar_t* section, const wchar_t* key) {
        return Narrow(IniGetString(section, key, L"<absent>"));
    }
    // The name is appended directly to the scratch folder text, with no separator added here.
    static std::string ScratchPath(const char* name) { return Narrow(GetReportScratchFolder()) + name; }

    // Counts only WM_CLOSE_CLIENT messages addressed to the login window. Other pending messages
    // are ignored, and nothing is removed, so repeated calls see the same total.
    static std::size_t CloseRequests() {
        std::size_t count = 0;
        for (const MSG& msg : plat::fake::PendingMessages()) {
            if (msg.hwnd == g_module.m_formLogin.GetHwnd() && msg.message == WM_CLOSE_CLIENT) {
                ++count;
            }
        }
        return count;
    }
    // Succeeds when at least count requests are pending, within Eventually's 20 s limit.
    static bool WaitForCloseRequests(std::size_t count) {
        return Eventually([count] { return CloseRequests() >= count; });
    }

    // Builds the full expected target in the fixed field order: ext_1 is the event code, ext_2 the
    // refer, ext_3 the uid, ext_4 the installation GUID, ext_5 the machine id and ext_6 the café
    // flag. The tests pass 2 when no café program runs and 1 when one does.
    static std::string Address(int event, const std::string& refer, const std::string& uid,
                               const std::string& guid, int cafe) {
        return std::string(report_test::kServicePath) + "?item=" + Narrow(build::kStatsItem) +
               "&platform=tivnet&game_id=237&ext_1=" + std::to_string(event) + "&ext_2=" + refer +
               "&ext_3=" + uid + "&ext_4=" + guid + "&ext_5=" + kMachineId +
               "&ext_6=" + std::to_string(cafe) + "&browser_type=3001";
    }

    // The case folder holds the fake program path and Stavel.ini.
    TempDir m_dir;
    // Each fixture has its own server, so WaitForRequest(n) counts only this case's requests.
    ReportServer m_server;
};

// A fresh folder has no stored installation, so the report must create the GUID and InstallTime.
// It also checks that the refer and uid are percent-encoded as UTF-8 and that the client is closed
// once.
TEST_F(StatisticsReports, InstallReportNamesANewInstallationAndEndsTheClient) {
    // The installer's codes may hold what would split the query or break the address.
    g_module.m_strRefer = L"r&1 #\xE9";
    g_module.m_strUID = L"u%1\t";
    StatisticsReporter reporter = Reporter();
    reporter.SendInstallReport();

    // Waits for the first request and returns its target exactly as sent.
    const std::string target = m_server.WaitForRequest(1);
    // Read back from settings after the report, so the expected address can use the GUID that the
    // reporter generated.
    const std::string guid = SettingsValue(L"Install", L"GUID");
    EXPECT_TRUE(std::regex_match(guid, std::regex("[0-9A-F]{32}"))) << guid;
    EXPECT_TRUE(std::regex_match(SettingsValue(L"Install", L"InstallTime"),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    // Event 2 is the plain install code; the café flag is 2 because the fixture's program list is
    // empty.
    EXPECT_EQ(target, Address(2, "r%261%20%23%C3%A9", "u%251%09", guid, 2));

    ASSERT_TRUE(WaitForCloseRequests(1));
    // The scratch file must hold exactly the server's answer to this target.
    EXPECT_EQ(ReadFile(ScratchPath("InstallStat.tmp")), ReportServer::Answer(target));
}

// The stored GUID and InstallTime must be reused: ext_7 is the install day as eight digits, taken
// from the 2001-02-03 timestamp. The settings file must remain byte for byte as written.
TEST_F(StatisticsReports, UninstallOnALaterDayKeepsTheStoredInstallation) {
    const std::string settings =
        "[Install]\nGUID=0123456789ABCDEF0123456789ABCDEF\nInstallTime=2001-02-03 04:05:06\n";
    SetSettings(settings);
    plat::fake::SetRunningProgramNames({L"bash", L"wbc.exe"});  // a café-management program
    g_module.m_strUID = L"u1";
    StatisticsReporter reporter = Reporter();
    reporter.SendUninstallReport();

    // No /uninstallsucc switch is given here; the expected position is 2, whereas
    // LaterProcessesReuseTheInstallationAndItsDay passes the switch and expects 1.
    const std::string target = m_server.WaitForRequest(1);
    EXPECT_EQ(target, Address(6, "", "u1", "0123456789ABCDEF0123456789ABCDEF", 1) +
                          "&position=2&ext_7=20010203");
    ASSERT_TRUE(WaitForCloseRequests(1));
    EXPECT_EQ(ReadFile(ScratchPath("UninstallStat.tmp")), ReportServer::Answer(target));
    // Compared with the written text, so any rewrite of the file fails, even one with the same
    // values.
    EXPECT_EQ(ReadFile(m_dir.path() + "/Stavel.ini"), settings);
}

// Two simulated processes in one case: the install writes settings, and the uninstall after a new
// StartProcess must find the same GUID and install day.
TEST_F(StatisticsReports, LaterProcessesReuseTheInstallationAndItsDay) {
    // Taken before the install, so either this day or the one after it is accepted for ext_7.
    const std::string dayBefore = Today("%Y%m%d");
    Reporter().SendInstallReport();
    const std::string installTarget = m_server.WaitForRequest(1);
    const std::string installTime = SettingsValue(L"Install", L"InstallTime");

    // Only the command line changes; g_module and the settings file carry over from the install.
    StartProcess(L" /uninstallsucc");
    Reporter().SendUninstallReport();
    const std::string target = m_server.WaitForRequest(2);
    // Compares ext_4, the GUID, between the two requests.
    EXPECT_EQ(Param(target, "ext_4"), Param(installTarget, "ext_4"));
    EXPECT_EQ(Param(target, "position"), "1");
    const std::string ext7 = Param(target, "ext_7");
    EXPECT_TRUE(ext7 == dayBefore || ext7 == Today("%Y%m%d")) << ext7;  // a start at midnight
    // The uninstall must not rewrite InstallTime.
    EXPECT_EQ(SettingsValue(L"Install", L"InstallTime"), installTime);
}

// Maps the InstallType setting and the switches to ext_1. From the table: InstallType=1 gives 3 on
// install, and InstallType=2 or /setupsucc gives 2. /autorun gives 4 on activation, even inside
// "/x/autorunning", while "/AutoRun" gives 5 like a plain start. Uninstall gives 6 whatever the
// switch.
TEST_F(StatisticsReports, EventCodes) {
    struct Case {
        const char* settings;
        const wchar_t* switches;
        void (StatisticsReporter::*send)();
        const char* event;
    };
    // Cases run in order in one fixture, and each one rewrites the settings and command line
    // before building a fresh reporter.
    const Case cases[] = {
        {"[Install]\nInstallType=1\n", L"", &StatisticsReporter::SendInstallReport, "3"},
        {"[Install]\nInstallType=2\n", L"", &StatisticsReporter::SendInstallReport, "2"},
        {"", L" /setupsucc", &StatisticsReporter::SendInstallReport, "2"},
        {"", L" /autorun", &StatisticsReporter::SendActiveReport, "4"},
        {"", L" /x/autorunning", &StatisticsReporter::SendActiveReport, "4"},
        {"", L" /AutoRun", &StatisticsReporter::SendActiveReport, "5"},
        {"[Install]\nInstallType=1\n", L"", &StatisticsReporter::SendActiveReport, "5"},
        {"[Install]\nInstallType=1\n", L" /autorun", &StatisticsReporter::SendUninstallReport, "6"},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SetSettings(c.settings);
        StartProcess(c.switches);
        StatisticsReporter reporter = Reporter();
        (reporter.*c.send)();
        // sent counts requests across all cases, so the n-th report is matched with the server's
        // n-th request.
        EXPECT_EQ(Param(m_server.WaitForRequest(++sent), "ext_1"), c.event)
            << c.settings << Narrow(c.switches);
    }
}

// Changes every input after the first report and checks that one reporter keeps the values it read
// first.
TEST_F(StatisticsReports, CommonFieldsAreReadOncePerReporter) {
    SetSettings("[Install]\nInstallType=1\n");
    StatisticsReporter reporter = Reporter();
    reporter.SendInstallReport();
    const std::string first = m_server.WaitForRequest(1);

    // This new GUID must not appear in later reports.
    SetSettings("[Install]\nInstallType=2\nGUID=FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\n");
    // With /autorun now on the command line, a freshly read reporter would send event 4; 5 shows
    // the first reading is kept.
    StartProcess(L" /autorun");
    // A café program now runs, yet ext_6 must stay 2.
    plat::fake::SetRunningProgramNames({L"wbc.exe"});
    reporter.SendActiveReport();
    const std::string active = m_server.WaitForRequest(2);
    reporter.SendInstallReport();
    const std::string install = m_server.WaitForRequest(3);
    EXPECT_EQ(Param(active, "ext_1"), "5");
    // The whole second install target must equal the first one.
    EXPECT_EQ(install, first);
    EXPECT_EQ(Param(active, "ext_4"), Param(first, "ext_4"));
    EXPECT_EQ(Param(active, "ext_6"), "2");
    // The network adapters were read once across the three reports.
    EXPECT_EQ(plat::fake::MachineReads().adapters, 1);
}

TEST_F(StatisticsReports, SecondActivationInOneProcessSendsNothing) {
    // The first activation keeps one worker busy; a second one would take the other, and the
    // install report behind it could not finish.
    m_server.Hold("5");
    // A single reporter sends all three reports.
    StatisticsReporter reporter = Reporter();
    reporter.SendActiveReport();
    const std::string active = m_server.WaitForRequest(1);
    // The second activation must not reach the server at all.
    reporter.SendActiveReport();
    reporter.SendInstallReport();

    // The one close comes from the install report, which finishes while the activation is still
    // held.
    ASSERT_TRUE(WaitForCloseRequests(1));
    const std::vector<std::string> targets = m_server.Targets();
    // Two targets: the held activation and the install, with no second activation.
    ASSERT_EQ(targets.size(), 2u);
    // Event 2 is the install report sent without settings or switches.
    EXPECT_EQ(Param(targets[1], "ext_1"), "2");

    // Only after release can the activation finish and write its scratch file.
    m_server.Release();
    EXPECT_TRUE(Eventually(
        [&] { return ReadFile(ScratchPath("ActiveStat.tmp")) == ReportServer::Answer(active); }));
    // Still one close after the activation finished.
    EXPECT_EQ(CloseRequests(), 1u);  // the activation's end closes nothing
}

// Each case pre-writes a scratch file; a 500 answer must remove it, and the report mode still
// closes where it would on success.
TEST_F(StatisticsReports, FailedReportsLeaveNoScratchFileAndStillEndTheReportModes) {
    struct Case {
        void (StatisticsReporter::*send)();
        const char* scratch;
        std::size_t closeRequests;
    };
    const Case cases[] = {
        {&StatisticsReporter::SendInstallReport, "InstallStat.tmp", 1},
        {&StatisticsReporter::SendUninstallReport, "UninstallStat.tmp", 2},
        {&StatisticsReporter::SendActiveReport, "ActiveStat.tmp", 2},
    };
    // Every request in this case gets a 500.
    m_server.FailWith(500);
    for (const Case& c : cases) {
        // The stale content would be left behind if a failed report kept the file.
        WriteFile(ScratchPath(c.scratch), "an earlier answer");
        // A new reporter per case; close messages accumulate, so 1, 2, 2 means install and
        // uninstall each close once and activation closes nothing.
        StatisticsReporter reporter = Reporter();
        (reporter.*c.send)();
        // The file goes after the completion handler ran.
        EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(ScratchPath(c.scratch)); }))
            << c.scratch;
        // Checked only after the file is gone, which happens after the completion handler has run.
        EXPECT_EQ(CloseRequests(), c.closeRequests) << c.scratch;
    }
}

}  // namespace

namespace {

// Without a pool to send it, a report mode would wait hidden for a completion that never comes:
// it ends at once, as after a failed report, and the activation report stays fire-and-forget.
TEST_F(StatisticsReports, AReportThatCannotBeQueuedEndsTheReportModesAtOnce) {
    // Without a pool the reports cannot be queued.
    g_module.m_pTaskPool.reset();
    struct Case {
        void (StatisticsReporter::*send)();
        std::size_t closeRequests;
    };
    const Case cases[] = {
        {&StatisticsReporter::SendInstallReport, 1},
        {&StatisticsReporter::SendUninstallReport, 2},
        {&StatisticsReporter::SendActiveReport, 2},
    };
    // The counts accumulate as in the failure case: install and uninstall close once each,
    // activation adds none.
    for (const Case& c : cases) {
        StatisticsReporter reporter = Reporter();
        (reporter.*c.send)();
        EXPECT_EQ(CloseRequests(), c.closeRequests);
    }
    // Nothing was sent, since no report was queued.
    EXPECT_TRUE(m_server.Targets().empty());
    // Puts a pool back so g_module is not left without one.
    g_module.m_pTaskPool = std::make_unique<CDownloadPool>();
}

}  // namespace
