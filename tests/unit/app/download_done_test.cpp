/*
 * Drives OnDownloadDone, the completion callback for background transfers, and checks what it
 * posts to the login window, which message boxes it shows and which programs it starts, all
 * through the fake platform calls. The first test feeds combinations of task, event and result and
 * counts the posted messages. The fixture tests follow the upgrade path: a downloaded version file
 * is verified and may lead to an offer, and the upgrader download is checked against the offer's
 * size and SHA-256 before it runs. Cases that fail post the show-again message instead. Each
 * looped case resets the fakes and calls SetUp again, because the fake state, the login window and
 * the last-upgrade record are shared between cases.
 */
#include "app/DownloadDone.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SignedVersionFile.h"
#include "base/BuildUpdate.h"
#include "platform/signature.h"
#include "windows/ClientMessages.h"
#include "base/Folders.h"
#include "app/GlobalModule.h"
#include "base/SettingsFile.h"
#include "net/DownloadPool.h"
#include "net/HttpDownloader.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_ui.h"
#include "platform/file.h"
#include "platform/text.h"
#include "support/TestEnvironment.h"

namespace {

// A closing completion posts WM_CLOSE_CLIENT to the login window's handle, so that window must
// exist before OnDownloadDone runs. The class uses DefWindowProcW, so no handler of the client
// reacts to what is posted.
TEST(DownloadDone, OnlyTheEndOfAnInstallOrUninstallReportClosesTheClient) {
    testing_support::TempDir dir;
    plat::fake::Reset();
    plat::fake::SetModuleFilePath(dir.wpath() + L"velkora");
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"DoneTestLogin";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    CGlobalModule app;  // the task's user data, not necessarily the global object
    ASSERT_TRUE(app.m_formLogin.Create(L"DoneTestLogin", L"", nullptr));

    struct Case {
        std::int32_t taskId;
        std::int32_t event;
        std::int32_t result;
        bool closes;
    };
    // Only a FINISHED event on an install or uninstall report closes the client, whatever its
    // result, including request and status errors. Started and progress events, the active report
    // and the unrelated id 2 post nothing.
    const Case cases[] = {
        {TASK_INSTALL_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_OK, true},
        {TASK_UNINSTALL_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_OK, true},
        {TASK_INSTALL_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_E_REQUEST, true},
        {TASK_UNINSTALL_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_E_STATUS, true},
        {TASK_INSTALL_REPORT, DOWNLOAD_STARTED, 0, false},
        {TASK_UNINSTALL_REPORT, DOWNLOAD_PROGRESS, 0, false},
        {TASK_ACTIVE_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_OK, false},
        {TASK_ACTIVE_REPORT, DOWNLOAD_FINISHED, DOWNLOAD_E_CONNECT, false},
        {2, DOWNLOAD_FINISHED, DOWNLOAD_OK, false},
    };
    for (const Case& c : cases) {
        // Posts from earlier cases stay pending, so comparing the queue length before and after
        // each call isolates this case's message.
        std::vector<MSG> before = plat::fake::PendingMessages();
        OnDownloadDone(&app, c.taskId, c.event, c.result, 0);
        std::vector<MSG> after = plat::fake::PendingMessages();
        const std::string what = "task " + std::to_string(c.taskId) + ", event " +
                                 std::to_string(c.event) + ", result " + std::to_string(c.result);
        // A closing case adds exactly one message; it must be the last one, go to the login window
        // and carry zero parameters.
        ASSERT_EQ(after.size(), before.size() + (c.closes ? 1 : 0)) << what;
        if (c.closes) {
            EXPECT_EQ(after.back().hwnd, app.m_formLogin.GetHwnd()) << what;
            EXPECT_EQ(after.back().message, WM_CLOSE_CLIENT) << what;
            EXPECT_EQ(after.back().wParam, 0u) << what;
            EXPECT_EQ(after.back().lParam, 0) << what;
        }
    }
}

}  // namespace

namespace {

// Loaded once per process from the test keys folder and shared by every signed file; SetUp
// compares its public point with the key built into the client.
const update_sign::SigningKey& TestKey() {
    static const auto key = update_sign::SigningKey::Load(TEST_KEYS_DIR "/update-test.key");
    return key;
}

// The upgrader bytes the signed version files describe. The size excludes the terminating NUL, so
// sizeof minus 1 gives 17 for this body.
constexpr char kUpgraderBody[] = "#!/bin/sh\nexit 0\n";

// Builds a version file signed with the test key whose upgrader size and hash match kUpgraderBody,
// so an accepted offer can later be met by FinishUpgrader with that body. By default there is no
// range, and the expiry lies far ahead.
std::string SignedVersionFile(const std::string& version, const std::string& range = "",
                              const std::string& expires = "2099-12-31") {
    update_sign::VersionFileFields fields;
    fields.version = version;
    fields.range = range;
    fields.upgraderSize = sizeof kUpgraderBody - 1;
    fields.upgraderSha256 = update_sign::Sha256Hex(kUpgraderBody);
    fields.expires = expires;
    return update_sign::SignedVersionFile(fields, TestKey());
}

// The digest the transfer would report for these bytes, in the type the offer stores, so
// FinishUpgrader can describe any written content.
plat::Sha256Digest DigestOf(const std::string& bytes) {
    plat::Sha256 hash;
    plat::Sha256Digest digest{};
    hash.Update(bytes.data(), bytes.size());
    hash.Finish(digest);
    return digest;
}

// The version file and the upgrader's completions, with the windows the flow hides and shows.
class UpgradeFlowTest : public ::testing::Test {
protected:
    // Signatures from SignedVersionFile verify only when the embedded update key is the test key.
    // With any other key every upgrade test is skipped rather than failed.
    void SetUp() override {
        const std::string builtIn(reinterpret_cast<const char*>(build::kUpdatePublicKey),
                                  sizeof build::kUpdatePublicKey);
        if (builtIn != TestKey().PublicPoint()) {
            GTEST_SKIP() << "built with a key other than the test key";
        }
        plat::fake::Reset();
        plat::fake::ClearStartedPrograms();
        plat::fake::SetProgramsStart(true);
        plat::fake::SetModuleFilePath(m_dir.wpath() + L"velkora");
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"UpgradeTestLogin";
        // The result is not checked because looped cases call SetUp again, and by then the class
        // is already registered.
        RegisterClassExW(&windowClass);
        ASSERT_TRUE(m_app.m_formLogin.Create(L"UpgradeTestLogin", L"", nullptr));
        // With no pool, an accepted offer cannot start the upgrader download; this is why the
        // offer case expects the windows to come back at once.
        m_app.m_pTaskPool.reset();  // no request leaves the test
        // A last-upgrade record left by an earlier test would suppress offers, so it is removed
        // before each case.
        plat::RemoveFile(GetLastUpgradeIniPath());
    }

    std::wstring WriteVersionFile(const std::string& body) {
        const std::string path = m_dir.path() + "/app.ini";
        testing_support::WriteFile(path, body);
        return plat::FromUtf8(path);
    }

    // Reports a finished transfer of the given task id. The task lives in this stack frame and is
    // passed by address as the last argument, so it is valid only during the call.
    std::int32_t Finish(std::int32_t id, std::int32_t result, const std::wstring& file) {
        DownloadTask task;
        task.strFilePath = file;
        return OnDownloadDone(&m_app, id, DOWNLOAD_FINISHED, result,
                              reinterpret_cast<std::intptr_t>(&task));
    }

    // The upgrader's completion for a file written with these bytes, as the transfer reports it.
    std::int32_t FinishUpgrader(std::int32_t result, const std::wstring& file,
                                const std::string& written) {
        DownloadTask task;
        task.strFilePath = file;
        task.nBytesWritten = static_cast<std::int64_t>(written.size());
        task.fileSha256 = DigestOf(written);
        return OnDownloadDone(&m_app, TASK_UPGRADER, DOWNLOAD_FINISHED, result,
                              reinterpret_cast<std::intptr_t>(&task));
    }

    void AcceptOffer() {
        m_app.m_strRemoteVersion = L"3.0.0.2";
        m_app.m_upgradeOffer.version = L"3.0.0.2";
        m_app.m_upgradeOffer.upgraderSize = sizeof kUpgraderBody - 1;
        m_app.m_upgradeOffer.upgraderSha256 = DigestOf(kUpgraderBody);
    }

    // Folds WM_UPGRADE_WINDOWS together with its wParam into one value, so the hide, show-again
    // and started steps compare as kHide, kShowAgain and kStarted. For example, wParam 1 becomes
    // WM_UPGRADE_WINDOWS + 1. Messages to other windows are ignored.
    std::vector<UINT> PostedToLogin() {
        std::vector<UINT> posted;
        for (const MSG& msg : plat::fake::PendingMessages()) {
            if (msg.hwnd == m_app.m_formLogin.GetHwnd()) {
                posted.push_back(msg.message == WM_UPGRADE_WINDOWS
                                     ? WM_UPGRADE_WINDOWS + static_cast<UINT>(msg.wParam)
                                     : msg.message);
            }
        }
        return posted;
    }

    testing_support::TempDir m_dir;
    CGlobalModule m_app;
};

constexpr UINT kHide = WM_UPGRADE_WINDOWS;
constexpr UINT kShowAgain = WM_UPGRADE_WINDOWS + 1;
constexpr UINT kStarted = WM_UPGRADE_WINDOWS + 2;

TEST_F(UpgradeFlowTest, OnlyAVerifiedNewerVersionFileIsOffered) {
    struct Case {
        const char* what;
        std::int32_t result;
        std::string body;
        bool offer;
    };
    // Used as the base of the tampered and oversized cases, so each of them differs from an
    // accepted file by a single change.
    const std::string signedNewer = SignedVersionFile("3.0.0.2");
    const Case cases[] = {
        {"signed, newer", DOWNLOAD_OK, signedNewer, true},
        {"signed, in range", DOWNLOAD_OK, SignedVersionFile("3.0.0.2", "3000,3001"), true},
        {"signed, same version", DOWNLOAD_OK, SignedVersionFile("3.0.0.1"), false},
        {"signed, out of range", DOWNLOAD_OK, SignedVersionFile("3.0.0.2", "2000-3000"), false},
        {"signed, expired", DOWNLOAD_OK, SignedVersionFile("3.0.0.2", "", "2020-01-01"), false},
        {"unsigned, newer", DOWNLOAD_OK, "[version]\ncurrentversion=3.0.0.2\n", false},
        {"unsigned, the largest number", DOWNLOAD_OK, "[version]\ncurrentversion=2147483647\n",
         false},
        {"tampered", DOWNLOAD_OK,
         signedNewer.substr(0, signedNewer.find("3.0.0.2")) + "3.0.0.3" +
             signedNewer.substr(signedNewer.find("3.0.0.2") + 7),
         false},
        {"over the size cap", DOWNLOAD_OK, signedNewer + std::string(70000, ';'), false},
        {"no keys", DOWNLOAD_OK, "", false},
        {"failed download", DOWNLOAD_E_STATUS, signedNewer, false},
    };
    // Each case starts from fresh fakes and a fresh login window through SetUp. Clearing the
    // remote version keeps a previous case's offer from showing through.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::fake::Reset();
        SetUp();
        m_app.m_strRemoteVersion.clear();
        Finish(TASK_VERSION_FILE, c.result, WriteVersionFile(c.body));
        const auto boxes = plat::fake::CallsTo("MessageBoxW");
        ASSERT_EQ(boxes.size(), c.offer ? 1u : 0u);
        if (c.offer) {
            // The offer box names the new version in brackets, uses MB_OK and is owned by the
            // login window.
            EXPECT_EQ(boxes[0].text, L"检测到最新版本[3.0.0.2]，确认更新！");
            EXPECT_EQ(boxes[0].caption, L"升级提醒");
            EXPECT_EQ(boxes[0].flags, MB_OK);
            EXPECT_EQ(boxes[0].hwnd, m_app.m_formLogin.GetHwnd());
            EXPECT_EQ(m_app.m_strRemoteVersion, L"3.0.0.2");
            EXPECT_EQ(m_app.m_upgradeOffer.upgraderSize,
                      static_cast<std::int64_t>(sizeof kUpgraderBody - 1));
            // Without a pool the upgrader cannot be fetched: the windows come back.
            EXPECT_EQ(PostedToLogin(), (std::vector<UINT>{kHide, kShowAgain}));
        } else {
            EXPECT_TRUE(PostedToLogin().empty());
            EXPECT_EQ(m_app.m_strRemoteVersion, L"");
        }
        // Only a started upgrader writes lastUpgradeVer, so no outcome of the version file may
        // leave a record.
        EXPECT_EQ(IniGetString(L"version", L"lastUpgradeVer", L"", GetLastUpgradeIniPath()), L"");
    }
}

// The offer box torn down unanswered (the client ending under it) answers 0: no consent, so the
// windows stay and no upgrader is fetched.
TEST_F(UpgradeFlowTest, AnOfferThePlayerDidNotAnswerIsNoConsent) {
    // The fake message box returns 0 on its next call, as a box closed without a button press
    // does. The offer is shown once, but it neither hides the windows nor keeps the remote
    // version.
    plat::fake::PushMessageBoxAnswer(0);
    Finish(TASK_VERSION_FILE, DOWNLOAD_OK, WriteVersionFile(SignedVersionFile("3.0.0.2")));
    EXPECT_EQ(plat::fake::CallsTo("MessageBoxW").size(), 1u);
    EXPECT_TRUE(PostedToLogin().empty());
    EXPECT_EQ(m_app.m_strRemoteVersion, L"");
}

TEST_F(UpgradeFlowTest, TheLastUpgradedVersionIsNotOfferedAgain) {
    // A record equal to the offered version and one newer than it both suppress the box.
    for (const char* last : {"3.0.0.2", "3.0.0.3"}) {
        SCOPED_TRACE(last);
        testing_support::WriteFile(plat::ToUtf8(GetLastUpgradeIniPath()),
                                   std::string("[version]\nlastUpgradeVer=") + last + "\n");
        Finish(TASK_VERSION_FILE, DOWNLOAD_OK, WriteVersionFile(SignedVersionFile("3.0.0.2")));
        EXPECT_TRUE(plat::fake::CallsTo("MessageBoxW").empty());
    }
    plat::RemoveFile(GetLastUpgradeIniPath());
}

TEST_F(UpgradeFlowTest, TheVerifiedUpgraderIsStartedWithSlashSAndTheClientCloses) {
    AcceptOffer();
    const std::wstring upgrader = GetUpgraderPath();
    // The file on disk, the offer and the reported bytes all agree; this is the one case in which
    // the upgrader runs.
    testing_support::WriteFile(plat::ToUtf8(upgrader), kUpgraderBody);
    FinishUpgrader(DOWNLOAD_OK, upgrader, kUpgraderBody);

    const auto started = plat::fake::StartedPrograms();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].path, upgrader);
    EXPECT_EQ(started[0].arguments, (std::vector<std::wstring>{L"/S"}));
    struct stat info {};
    ASSERT_EQ(::stat(plat::ToUtf8(upgrader).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);  // the user's alone
    EXPECT_EQ(IniGetString(L"version", L"lastUpgradeVer", L"", GetLastUpgradeIniPath()),
              L"3.0.0.2");
    // The started step is posted before WM_CLOSE_CLIENT, and the record now holds the offered
    // version, so a later check skips it.
    EXPECT_EQ(PostedToLogin(), (std::vector<UINT>{kStarted, WM_CLOSE_CLIENT}));
    plat::RemoveFile(GetLastUpgradeIniPath());
    plat::RemoveFile(upgrader);
}

// The upgrader's progress reaches the progress window once per change of percentage; no other
// task's progress does.
TEST_F(UpgradeFlowTest, TheUpgradersProgressDrivesTheProgressWindow) {
    // Repeated percentages are sent on purpose: only changes are forwarded, so these eight calls
    // give four messages, 0, 10, 55 and 100. Progress from the version file and the install report
    // adds nothing.
    for (std::intptr_t percent : {0, 0, 10, 10, 10, 55, 100, 100}) {
        OnDownloadDone(&m_app, TASK_UPGRADER, DOWNLOAD_PROGRESS, 0, percent);
    }
    OnDownloadDone(&m_app, TASK_VERSION_FILE, DOWNLOAD_PROGRESS, 0, 50);
    OnDownloadDone(&m_app, TASK_INSTALL_REPORT, DOWNLOAD_PROGRESS, 0, 50);
    std::vector<WPARAM> percents;
    // Every pending message must be a progress message to the login window; any other message
    // fails the test.
    for (const MSG& msg : plat::fake::PendingMessages()) {
        ASSERT_EQ(msg.hwnd, m_app.m_formLogin.GetHwnd());
        ASSERT_EQ(msg.message, WM_UPGRADE_PROGRESS);
        percents.push_back(msg.wParam);
    }
    EXPECT_EQ(percents, (std::vector<WPARAM>{0, 10, 55, 100}));
}

TEST_F(UpgradeFlowTest, AnUpgraderThatCannotBeVerifiedOrRunBringsTheWindowsBack) {
    struct Case {
        const char* what;
        std::int32_t result;
        std::string written;  // what the transfer reports it wrote
        bool fileExists;
        bool starts;
    };
    const std::string body = kUpgraderBody;
    // Each case breaks one link between the offer, the reported bytes and the file: a failed
    // transfer, a missing file, a start the fake refuses, different bytes of the same length, one
    // byte fewer, one byte more, or nothing written.
    const Case cases[] = {
        {"download failed", DOWNLOAD_E_CONNECT, "", false, true},
        {"file missing", DOWNLOAD_OK, body, false, true},
        {"start refused", DOWNLOAD_OK, body, true, false},
        {"hash differs", DOWNLOAD_OK, "#!/bin/sh\nexit 1\n", true, true},
        {"shorter", DOWNLOAD_OK, body.substr(1), true, true},
        {"longer", DOWNLOAD_OK, body + "\n", true, true},
        {"nothing written", DOWNLOAD_OK, "", true, true},
    };
    const std::wstring upgrader = GetUpgraderPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::fake::Reset();
        plat::fake::ClearStartedPrograms();
        SetUp();
        AcceptOffer();
        if (c.fileExists) {
            testing_support::WriteFile(plat::ToUtf8(upgrader), c.written);
        }
        plat::fake::SetProgramsStart(c.starts);
        FinishUpgrader(c.result, upgrader, c.written);
        // Whatever failed, the only post is show-again, no record is written and the upgrader file
        // is gone.
        EXPECT_EQ(PostedToLogin(), (std::vector<UINT>{kShowAgain}));
        EXPECT_EQ(IniGetString(L"version", L"lastUpgradeVer", L"", GetLastUpgradeIniPath()), L"");
        EXPECT_FALSE(plat::PathExists(upgrader));  // nothing of a failed upgrade stays
        // Only the cases other than the refused start require that no program was recorded.
        if (std::string(c.what) != "start refused") {
            EXPECT_TRUE(plat::fake::StartedPrograms().empty());
        }
    }
    // Leaves program starts allowed for any test that follows.
    plat::fake::SetProgramsStart(true);
}

}  // namespace
