#include "app/GlobalModule.h"

#include <new>

#include "app/DownloadDone.h"
#include "base/Folders.h"
#include "net/DownloadPool.h"

CGlobalModule::CGlobalModule(RunCountWrite write) : m_runCountWrite(write) {
    Reset();
    m_pTaskPool.reset(new (std::nothrow) CDownloadPool);
}

CGlobalModule::~CGlobalModule() {
    // A start that ended before its windows (no display) has still counted.
    SaveRunCount();
    // The workers' callbacks reach this object, so they end before any member goes.
    if (m_pTaskPool) {
        m_pTaskPool->Stop();
        m_pTaskPool.reset();
    }
}

void CGlobalModule::Reset() {
    LoadLaunchParameters();
    m_strRemoteVersion.clear();
    m_upgradeOffer = UpgradeOffer{};
    m_nUpgradePercent = -1;
    m_strUserName.clear();
    m_strGameServer.clear();
    m_updateCheck.Reset();
    m_bCheckForUpdates = build::kCheckForUpdates;
    // Windows of an earlier run are forgotten, not destroyed: their backend may be gone.
    m_pFormGame = nullptr;
    m_retiredGame.reset();
    for (CKXForm* form : {static_cast<CKXForm*>(&m_formBack), static_cast<CKXForm*>(&m_formLogin),
                          static_cast<CKXForm*>(&m_formProgress)}) {
        form->m_hWnd = nullptr;
        form->m_children.clear();
        form->m_pPressed = nullptr;
    }
    m_formLogin.m_bRetrying = false;
    m_formLogin.m_bReturned = false;
    m_formLogin.m_strGameUrl.clear();
}

BOOL CGlobalModule::PreTranslateMessage(MSG* msg) {
    HWND login = m_formLogin.GetHwnd();
    if (login != nullptr && IsWindowVisible(login) && m_formLogin.PreTranslateMessage(msg)) {
        return 1;
    }
    return m_pFormGame != nullptr && m_pFormGame->PreTranslateMessage(msg);
}

UpdateTasks CGlobalModule::GetUpdateTasks() {
    return UpdateTasks{m_pTaskPool.get(), &OnDownloadDone, this};
}

void CGlobalModule::CheckForUpdate() {
    // The upgrader is started from the upgrade folder: none of the user's alone, no update.
    if (!m_bCheckForUpdates || GetUpgradeFolder().empty()) {
        return;
    }
    m_updateCheck.CheckForUpdate(GetUpdateTasks(), m_strVersionCheckUrl);
}
