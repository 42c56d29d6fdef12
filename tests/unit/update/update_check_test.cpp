#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/GlobalModule.h"
#include "base/Folders.h"
#include "net/DownloadPool.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_ui.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {

// The version file, whose answers wait until released, and a request to post after the checks:
// once it arrives, the workers have taken every task posted before it.
class VersionServer {
public:
    VersionServer() {
        m_server.server().Get("/app.ini", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> guard(m_lock);
            ++m_versionRequests;
            m_changed.notify_all();
            m_changed.wait(guard, [this] { return m_released; });
            res.set_content("[version]\ncurrentversion=0.0.0.1\n", "text/plain");
        });
        m_server.server().Get("/afterward", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_afterwardArrived = true;
            m_changed.notify_all();
            res.set_content("", "text/plain");
        });
        m_server.Start();
        g_module.m_strVersionCheckUrl = m_server.Url("/app.ini");
    }
    // A held request would keep the server from ending.
    ~VersionServer() {
        Release();
        g_module.m_pTaskPool->Stop();
    }

    bool WaitForVersionRequest() {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10),
                                  [this] { return m_versionRequests > 0; });
    }
    bool PostAfterwardAndWait() {
        DownloadTask afterward;
        afterward.strURL = m_server.Url("/afterward");
        if (!g_module.m_pTaskPool->Start() || !g_module.m_pTaskPool->PostTask(afterward)) {
            return false;
        }
        std::unique_lock<std::mutex> guard(m_lock);
        return m_changed.wait_for(guard, std::chrono::seconds(10),
                                  [this] { return m_afterwardArrived; });
    }
    int VersionRequests() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_versionRequests;
    }
    void Release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_versionRequests = 0;
    bool m_afterwardArrived = false;
    bool m_released = false;
    testing_support::LocalHttpServer m_server;
};

// A client of its own in a temporary folder, on the fake backend; the module is reset after each
// test, since a test may switch the check off.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        plat::fake::Reset();
        plat::fake::SetModuleFilePath(m_dir.wpath() + L"velkora");
        g_module.Reset();
    }
    void TearDown() override { g_module.Reset(); }

    // The version requests of one check: a request posted after it arrives once the workers have
    // taken every task posted before, so a version request would have been made and counted.
    static int VersionRequestsOfACheck() {
        VersionServer server;
        server.Release();
        g_module.CheckForUpdate();
        EXPECT_TRUE(server.PostAfterwardAndWait());
        g_module.m_pTaskPool->Stop();
        return server.VersionRequests();
    }

private:
    testing_support::TempDir m_dir;
};

// Every page load of the login window asks for the check; only the first one fetches. The first
// fetch is held at the server, so a second one would occupy the other worker and keep a request
// posted after it from ever arriving.
TEST_F(UpdateCheck, TheVersionFileIsFetchedOncePerProcess) {
    VersionServer server;

    g_module.CheckForUpdate();
    g_module.CheckForUpdate();
    g_module.CheckForUpdate();
    EXPECT_TRUE(server.WaitForVersionRequest());
    EXPECT_TRUE(server.PostAfterwardAndWait());
    EXPECT_EQ(server.VersionRequests(), 1);
}

// The upgrader would be started from the upgrade folder: one that others may write to could hand
// the client their program, so there is no check at all.
TEST_F(UpdateCheck, NoCheckWhileOthersMayWriteToTheUpgradeFolder) {
    const std::filesystem::path upgrade = GetDataFolder() + L"Upgrade";
    std::filesystem::create_directories(upgrade);
    std::filesystem::permissions(upgrade, std::filesystem::perms::all);
    EXPECT_EQ(VersionRequestsOfACheck(), 0);
    std::filesystem::permissions(upgrade, std::filesystem::perms::owner_all);
    EXPECT_EQ(GetUpgradeFolder(), upgrade.wstring() + L"/");  // the user's alone again
}

// A packaged client leaves new versions to the package manager: the login page's loads ask for
// nothing.
TEST_F(UpdateCheck, ABuildWithoutTheCheckNeverAsksForTheVersionFile) {
    g_module.m_bCheckForUpdates = false;
    EXPECT_EQ(VersionRequestsOfACheck(), 0);
}

}  // namespace
