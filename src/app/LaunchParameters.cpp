#include <ctime>
#include <limits>

#include "app/GlobalModule.h"
#include "base/ClientVersion.h"
#include "base/CommandLine.h"
#include "base/PlatformAddresses.h"
#include "base/SettingsFile.h"
#include "base/TextUtil.h"

namespace {

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

void CGlobalModule::LoadLaunchParameters() {
    SaveRunCount();
    m_nRunCount = 0;
    m_strLoginUrl = addresses::LoginPage();
    m_strVersionCheckUrl = IniGetString(L"Common", L"VersionCheck", addresses::VersionFile());
    m_strVersionDownLoadUrl = IniGetString(L"Common", L"VersionDownLoad", addresses::Upgrader());
    m_strRefer = IniGetString(L"Common", L"Refer", L"");
    m_strUID = IniGetString(L"Common", L"UID", L"");
    m_nTopMost = IniGetInt(L"Common", L"TopMost", 0);

    const std::wstring installTime = IniGetOrStore(
        L"Install", L"InstallTime", [] { return FormatLocalTime(L"%Y-%m-%d %H:%M:%S", Now()); });
    const std::wstring installDate = ReplaceAll(installTime.substr(0, 10), L"-", L"");
    const std::wstring curTime = FormatLocalTime(L"%Y%m%d%H%M%S", Now());

    // The installer's values may hold anything; the page's address must still split as it should.
    std::wstring query = L"refer=" + EscapeQueryValue(m_strRefer) +
                         L"&uid=" + EscapeQueryValue(m_strUID) +
                         L"&version=" + std::to_wstring(CLIENT_VERSION) +
                         L"&installtime=" + installDate +
                         L"&runcount=" + std::to_wstring(CountRun()) + L"&curtime=" + curTime +
                         L"&showlogintype=3";
    if (CountRun() == 1) {
        query += L"&regtimes=1";
    }
    m_strLoginUrl += m_strLoginUrl.find(L'?') == std::wstring::npos ? L"?" : L"&";
    m_strLoginUrl += query;
}

int CGlobalModule::CountRun() {
    if (m_nRunCount != 0) {
        return m_nRunCount;
    }
    if (HasSwitch(L"/setupsucc") || HasSwitch(L"/ShowDeskTop")) {
        return 0;
    }
    // A negative or saturated count in the file must neither wrap nor land on 0, which means
    // "not counted" and would count the run twice. Under the lock, held until the count is
    // written, two clients started at once count two runs.
    m_runCountLock = std::make_unique<IniLock>();
    const int stored = IniGetInt(L"Common", L"RunCount", 0);
    m_nRunCount = stored < 0 ? 1 : stored == std::numeric_limits<int>::max() ? stored : stored + 1;
    if (m_runCountWrite == RunCountWrite::AtOnce) {
        SaveRunCount();
    }
    return m_nRunCount;
}

void CGlobalModule::SaveRunCount() {
    if (m_runCountLock == nullptr) {
        return;
    }
    IniSetString(L"Common", L"RunCount", std::to_wstring(m_nRunCount));
    m_runCountLock.reset();
}

bool CGlobalModule::IsActivated() const { return IniGetInt(L"Common", L"ActiveCount", 0) == 1; }

void CGlobalModule::SetActivated() { IniSetString(L"Common", L"ActiveCount", L"1"); }

std::wstring CGlobalModule::GetPayUrl() const {
    return addresses::PayPage() + L"?gamename=vlk&gameserver=" + m_strGameServer +
           L"&username=" + m_strUserName;
}
