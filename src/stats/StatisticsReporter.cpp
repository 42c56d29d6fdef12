/*
 * Sends three kinds of statistics report through a ReportHost. LoadCommonFields reads, once per
 * reporter, the installation GUID, the install time, the install type, the autorun switch, the
 * cafe detection and the machine identifier. Each Send method calls it first, then picks an event
 * code and posts the address ReportAddress builds, with its own task id and scratch file name.
 */
#include "stats/StatisticsReporter.h"

#include <ctime>
#include <utility>

#include "base/ClientVersion.h"
#include "base/CommandLine.h"
#include "base/GuidText.h"
#include "base/SettingsFile.h"
#include "base/TextUtil.h"
#include "stats/CafeDetection.h"
#include "stats/MachineId.h"

namespace {

// The event codes sent as ext_1: the install code depends on the install type, and the active code
// on the autorun switch.
constexpr int kInstallEvent = 2;
constexpr int kInstallEventOfType1 = 3;
constexpr int kActiveEventAutoRun = 4;
constexpr int kActiveEvent = 5;
constexpr int kUninstallEvent = 6;

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

StatisticsReporter::StatisticsReporter(ReportHost& host, std::wstring serviceAddress)
    : m_strServiceAddress(std::move(serviceAddress)), m_host(host) {}

void StatisticsReporter::LoadCommonFields() {
    if (m_bLoaded) {
        return;
    }
    m_bLoaded = true;
    // Values already in the settings are read back; only a missing one is made fresh and stored,
    // so later runs report the same GUID and install time. The new GUID has its dashes removed.
    m_strGuid = IniGetOrStore(L"Install", L"GUID",
                              [] { return ReplaceAll(NewGuidText(), L"-", L""); });
    m_strInstallTime = IniGetOrStore(
        L"Install", L"InstallTime", [] { return FormatLocalTime(L"%Y-%m-%d %H:%M:%S", Now()); });
    m_nInstallType = IniGetInt(L"Install", L"InstallType", 0);
    m_bAutoRun = HasSwitch(L"/autorun");
    // Any non-negative result from DetectCafeTool counts as a cafe, and ext_6 then carries 1;
    // otherwise it carries 2.
    m_bCafe = DetectCafeTool() >= 0;
    // m_strMachineId is still empty on the first load, so the identifier is computed from hardware
    // here.
    m_strMachineId = GetMachineId(m_strMachineId);
}

void StatisticsReporter::SendInstallReport() {
    LoadCommonFields();
    const int event = m_nInstallType == 1 ? kInstallEventOfType1 : kInstallEvent;
    m_host.PostReportRequest(ReportAddress(event), TASK_INSTALL_REPORT, L"InstallStat.tmp");
}

void StatisticsReporter::SendActiveReport() {
    if (m_bActiveSent) {
        return;
    }
    // The flag is set before loading and posting, so any second call returns at once whatever this
    // call achieved.
    m_bActiveSent = true;
    LoadCommonFields();
    const int event = m_bAutoRun ? kActiveEventAutoRun : kActiveEvent;
    m_host.PostReportRequest(ReportAddress(event), TASK_ACTIVE_REPORT, L"ActiveStat.tmp");
}

void StatisticsReporter::SendUninstallReport() {
    LoadCommonFields();
    const std::wstring today = FormatLocalTime(L"%Y-%m-%d", Now());
    // position is 1 when the stored install time contains today's date, meaning an uninstall on
    // the install day, and 2 otherwise.
    const int position = m_strInstallTime.find(today) != std::wstring::npos ? 1 : 2;
    // The first 10 characters are the date part, so an install time of the form YYYY-MM-DD
    // hh:mm:ss gives YYYYMMDD.
    const std::wstring installDate = ReplaceAll(m_strInstallTime.substr(0, 10), L"-", L"");
    m_host.PostReportRequest(ReportAddress(kUninstallEvent) + L"&position=" +
                                   std::to_wstring(position) + L"&ext_7=" + installDate,
                               TASK_UNINSTALL_REPORT, L"UninstallStat.tmp");
}

// SendUninstallReport appends position and ext_7 after browser_type, so the query built here must
// stay open at its end.
std::wstring StatisticsReporter::ReportAddress(int eventCode) const {
    // The installer's codes are escaped where they would break the address or cut the query;
    // every other value goes in as the client always sent it.
    return m_strServiceAddress + L"?item=" + build::kStatsItem +
           L"&platform=tivnet&game_id=237&ext_1=" + std::to_wstring(eventCode) + L"&ext_2=" +
           EscapeQueryValue(m_host.GetRefer()) + L"&ext_3=" + EscapeQueryValue(m_host.GetUID()) +
           L"&ext_4=" + m_strGuid +
           L"&ext_5=" + m_strMachineId + L"&ext_6=" + (m_bCafe ? L"1" : L"2") + L"&browser_type=" +
           std::to_wstring(CLIENT_VERSION);
}
