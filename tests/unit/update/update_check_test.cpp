#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/GlobalModule.h"
#include "net/DownloadPool.h"
#include "platform/fake/fake_process.h"
#include "platform/fake/fake_ui.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

namespace {

// A version file server that can hold its answers, and a request posted after the check, which
// the pool's workers take in order: when it arrived, any version file asked for before it did.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::fake::Reset();
        plat::fake::SetModuleFilePath(m_dir.wpath() + L"velkora");
        m_server.server().Get("/app.ini", [&](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> guard(m_lock);
            ++m_versionRequests;
            m_changed.notify_all();
            m_changed.wait(guard, [&] { return m_released; });
            res.set_content("[version]\ncurrentversion=0.0.0.1\n", "text/plain");
        });
        m_server.server().Get("/afterward", [&](const httplib::Request&, httplib::Response& res) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_afterwardArrived = true;
            m_changed.notify_all();
            res.set_content("", "text/plain");
        });
        m_server.Start();
        g_module.Reset();
        g_module.m_strVersionCheckUrl = m_server.Url("/app.ini");
    }

    void TearDown() override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_released = true;  // a held request would keep the server from ending
        }
        m_changed.notify_all();
        g_module.m_pTaskPool->Stop();
        g_module.Reset();
    }

    void PostAfterwardAndWait() {
        g_module.m_pTaskPool->Start();
        DownloadTask afterward;
        afterward.strURL = m_server.Url("/afterward");
        EXPECT_TRUE(g_module.m_pTaskPool->PostTask(afterward));
        std::unique_lock<std::mutex> guard(m_lock);
        EXPECT_TRUE(m_changed.wait_for(guard, std::chrono::seconds(10),
                                       [&] { return m_afterwardArrived; }));
    }

    int VersionRequests() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_versionRequests;
    }

    testing_support::TempDir m_dir;
    testing_support::LocalHttpServer m_server;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_versionRequests = 0;
    bool m_afterwardArrived = false;
    bool m_released = false;
};

// Every page load of the login window asks for the check; only the first one fetches. The first
// fetch is held at the server, so a second one would occupy the other worker and keep a request
// posted after it from ever arriving.
TEST_F(UpdateCheckTest, TheVersionFileIsFetchedOncePerProcess) {
    g_module.CheckForUpdate();
    g_module.CheckForUpdate();
    g_module.CheckForUpdate();
    {
        std::unique_lock<std::mutex> guard(m_lock);
        EXPECT_TRUE(m_changed.wait_for(guard, std::chrono::seconds(10),
                                       [&] { return m_versionRequests > 0; }));
    }
    PostAfterwardAndWait();
    EXPECT_EQ(VersionRequests(), 1);
}

// A packaged client leaves new versions to the package manager: the login page's loads ask for
// nothing.
TEST_F(UpdateCheckTest, ABuildWithoutTheCheckNeverAsksForTheVersionFile) {
    g_module.m_bCheckForUpdates = false;
    g_module.CheckForUpdate();
    PostAfterwardAndWait();
    EXPECT_EQ(VersionRequests(), 0);
}

}  // namespace
