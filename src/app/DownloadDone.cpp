#include "app/DownloadDone.h"

#include <ctime>
#include <string>

#include "app/GlobalModule.h"
#include "base/BuildUpdate.h"
#include "base/CalendarDate.h"
#include "base/DiagnosticLog.h"
#include "base/Folders.h"
#include "base/SettingsFile.h"
#include "base/TextUtil.h"
#include "platform/file.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "update/UpdateCheck.h"
#include "update/VersionFile.h"
#include "windows/ClientMessages.h"

namespace {

void PostToLogin(CGlobalModule& app, UINT message, WPARAM wParam) {
    PostMessageW(app.m_formLogin.GetHwnd(), message, wParam, 0);
}

// After the offer the windows are hidden; an upgrade that cannot go on must bring them back, or
// the client would live on with no window at all.
void GiveUpUpgrade(CGlobalModule& app) { PostToLogin(app, WM_UPGRADE_WINDOWS, kUpgradeFailed); }

// The progress window's bar, told only when the percentage changes.
void OnUpgraderProgress(CGlobalModule& app, std::intptr_t percent) {
    const int now = static_cast<int>(percent);
    if (app.m_nUpgradePercent.exchange(now) != now) {
        PostToLogin(app, WM_UPGRADE_PROGRESS, static_cast<WPARAM>(now));
    }
}

// The upgrader's private folder goes with the file: nothing of a failed upgrade stays.
void RemoveUpgrader(const std::wstring& path) {
    plat::RemoveFile(path);
    const std::size_t slash = path.rfind(plat::kPathSeparator);
    if (slash != std::wstring::npos) {
        plat::RemoveFolder(path.substr(0, slash + 1));
    }
}

VersionFileCheck JudgeVersionFile(const std::wstring& path) {
    std::string bytes;
    if (!plat::ReadSmallFile(path, static_cast<std::size_t>(kSmallTransferMaxBytes), bytes)) {
        return VersionFileCheck{VersionFileVerdict::kTooLarge, {}};
    }
    VersionFileContext context;
    context.publicKey = std::string_view(reinterpret_cast<const char*>(build::kUpdatePublicKey),
                                         sizeof build::kUpdatePublicKey);
    context.today = UtcDateText(static_cast<std::int64_t>(std::time(nullptr)));
    context.lastOffered = IniGetString(L"version", L"lastUpgradeVer", L"", GetLastUpgradeIniPath());
    return CheckVersionFile(bytes, context);
}

// Nothing of a version file counts until it is verified: unsigned, badly signed, expired, stale
// or malformed files offer nothing and leave no trace.
void OnVersionFile(CGlobalModule& app, std::int32_t result, const DownloadTask* task) {
    if (result != 0 || task == nullptr) {
        LogEvent("update: no version file (result " + std::to_string(result) + ")");
        return;
    }
    const VersionFileCheck check = JudgeVersionFile(task->strFilePath);
    if (check.verdict != VersionFileVerdict::kOffer) {
        LogEvent(std::string("update: nothing offered, version file ") +
                 VerdictName(check.verdict));
        return;
    }
    LogEvent("update: offered " + plat::ToUtf8(check.offer.version));
    const std::wstring offer =
        ReplaceAll(L"检测到最新版本[%s]，确认更新！", L"%s", check.offer.version);
    // Only the player's own answer is consent: a box that could not be shown, or that was torn
    // down because the client is ending (its loop gone, the pool stopping), answers 0.
    if (MessageBoxW(app.m_formLogin.GetHwnd(), offer.c_str(), L"升级提醒", MB_OK) != IDOK) {
        return;
    }
    app.m_strRemoteVersion = check.offer.version;
    app.m_upgradeOffer = check.offer;
    app.m_nUpgradePercent = -1;
    PostToLogin(app, WM_UPGRADE_WINDOWS, kUpgradeDownloading);
    if (!DownloadUpgrader(app.GetUpdateTasks(), app.m_strVersionDownLoadUrl, check.offer)) {
        GiveUpUpgrade(app);
    }
}

// Only the file that was hashed while it was written, and matches the signed size and hash, runs.
void OnUpgrader(CGlobalModule& app, std::int32_t result, const DownloadTask* task) {
    if (task == nullptr) {
        GiveUpUpgrade(app);
        return;
    }
    const char* refusal = nullptr;
    if (result != 0) {
        refusal = "not downloaded";
    } else if (CheckUpgrader(app.m_upgradeOffer, task->nBytesWritten, task->fileSha256) !=
               UpgraderVerdict::kOk) {
        refusal = "not the signed size and hash";
    } else if (!plat::MakeExecutableForUser(task->strFilePath) ||
               !plat::StartProgram(task->strFilePath, {L"/S"})) {
        refusal = "could not be started";
    }
    if (refusal != nullptr) {
        LogEvent(std::string("update: upgrader ") + refusal + " (result " +
                 std::to_string(result) + ")");
        RemoveUpgrader(task->strFilePath);
        GiveUpUpgrade(app);
        return;
    }
    LogEvent("update: upgrader started for " + plat::ToUtf8(app.m_strRemoteVersion));
    IniSetString(L"version", L"lastUpgradeVer", app.m_strRemoteVersion, GetLastUpgradeIniPath());
    PostToLogin(app, WM_UPGRADE_WINDOWS, kUpgradeStarted);
    PostToLogin(app, WM_CLOSE_CLIENT, 0);
}

}  // namespace

std::int32_t OnDownloadDone(void* pUserData, std::int32_t nTaskId, std::int32_t nEvent,
                            std::int32_t nValue, std::intptr_t nExtra) {
    auto& app = *static_cast<CGlobalModule*>(pUserData);
    if (nEvent == DOWNLOAD_PROGRESS && nTaskId == TASK_UPGRADER) {
        OnUpgraderProgress(app, nExtra);
        return 0;
    }
    if (nEvent != DOWNLOAD_FINISHED) {
        return 0;
    }
    const auto* task = reinterpret_cast<const DownloadTask*>(nExtra);
    switch (nTaskId) {
        case TASK_VERSION_FILE:
            OnVersionFile(app, nValue, task);
            break;
        case TASK_UPGRADER:
            OnUpgrader(app, nValue, task);
            break;
        case TASK_INSTALL_REPORT:
        case TASK_UNINSTALL_REPORT:
            // The installer's and uninstaller's modes exist only to send their report, so the
            // client ends however it went; a failed report must not leave a hidden process.
            PostToLogin(app, WM_CLOSE_CLIENT, 0);
            break;
        default:  // the activation report is fire-and-forget
            break;
    }
    return 0;
}
