// The application object: the one static object that owns the windows, the download pool, the
// statistics reporter and the launch parameters, built before the entry function runs.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "base/BuildOptions.h"
#include "base/SettingsFile.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "stats/StatisticsReporter.h"
#include "ui/MessageLoop.h"
#include "update/UpdateCheck.h"
#include "windows/ClientHost.h"
#include "windows/FormBack.h"
#include "windows/FormGame.h"
#include "windows/FormLogin.h"
#include "windows/FormProgress.h"

class CDownloadPool;

class CGlobalModule : public CMessageFilter, public ClientHost, public ReportHost {
public:
    // When the run count reaches the settings file: at once, or when SaveRunCount is called (the
    // program's start-up, which asks for the login page first), holding the file's lock until
    // then, which blocks every other thread's settings too.
    enum class RunCountWrite { AtOnce, WhenSaved };
    explicit CGlobalModule(RunCountWrite write = RunCountWrite::AtOnce);
    ~CGlobalModule() override;
    CGlobalModule(const CGlobalModule&) = delete;
    CGlobalModule& operator=(const CGlobalModule&) = delete;

    // The loop's only filter: the visible login window, then the game window, may take keyboard
    // and mouse messages for their pages first.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Keeps a destroyed game window's object until the next one goes: it is destroyed from inside
    // its own handlers, so it cannot be freed at once.
    void RetireGameWindow(CFormGame* game) { m_retiredGame.reset(game); }

    // Back to the state of a start before any window was made: the launch parameters read again,
    // no player, the version file not yet asked for. The pool keeps its workers.
    void Reset();

    // Launch parameters and run counter. Counting reads the stored count under the settings
    // file's lock and keeps the lock until the new count is written (a synced replace of the
    // file), so that a second client started at once counts after this one.
    void LoadLaunchParameters();
    int CountRun();
    void SaveRunCount();
    bool IsActivated() const override;
    void SetActivated() override;
    std::wstring GetLoginUrl() const override { return m_strLoginUrl; }
    std::wstring GetPayUrl() const override;
    std::wstring GetUID() const override { return m_strUID; }
    std::wstring GetRefer() const override { return m_strRefer; }

    void PostReportRequest(const std::wstring& url, ClientTaskId taskId,
                           const std::wstring& fileName) override;

    // The pool and the one completion of every client task; no pool when it could not be made.
    UpdateTasks GetUpdateTasks();
    void CheckForUpdate() override;

    HINSTANCE GetInstance() const override { return m_hInstance; }
    const wchar_t* GetWindowClass() const override { return m_szWindowClass; }
    const wchar_t* GetTitle() const override { return m_szTitle; }
    bool IsTopMost() const override { return m_nTopMost == 1; }
    void SetUserName(const std::wstring& userName) override { m_strUserName = userName; }
    void SetGameServer(const std::wstring& gameServer) override { m_strGameServer = gameServer; }
    HWND GetLoginWindow() const override { return m_formLogin.GetHwnd(); }
    CKXForm& GetBackForm() override { return m_formBack; }
    StatisticsReporter& GetStats() override { return m_stats; }

    HINSTANCE m_hInstance = GetModuleHandleW(nullptr);
    wchar_t m_szTitle[100] = {};
    wchar_t m_szWindowClass[100] = {};
    CFormBack m_formBack{*this};
    CFormLogin m_formLogin{*this};
    CFormProgress m_formProgress{*this};
    CFormGame* m_pFormGame = nullptr;
    // Null when it could not be made: every later post then does nothing.
    std::unique_ptr<CDownloadPool> m_pTaskPool;
    StatisticsReporter m_stats{*this};
    UpdateCheck m_updateCheck;
    bool m_bCheckForUpdates = build::kCheckForUpdates;

    // The version and the upgrader of the offer the player accepted, from a verified version file
    // only; written on the worker that judged the file before the upgrader's task is posted.
    std::wstring m_strRemoteVersion;
    UpgradeOffer m_upgradeOffer;
    // The upgrader's last percentage told to the progress window; -1 before the first.
    std::atomic<int> m_nUpgradePercent{-1};
    std::wstring m_strLoginUrl;
    std::wstring m_strVersionCheckUrl;
    std::wstring m_strVersionDownLoadUrl;
    std::wstring m_strRefer;
    std::wstring m_strUID;
    int m_nTopMost = 0;
    std::wstring m_strUserName;
    std::wstring m_strGameServer;

private:
    const RunCountWrite m_runCountWrite;
    int m_nRunCount = 0;
    std::unique_ptr<IniLock> m_runCountLock;  // held while the count is not yet written
    std::unique_ptr<CFormGame> m_retiredGame;
};

// Defined by the program's entry, so that it is constructed during static initialisation.
extern CGlobalModule g_module;
