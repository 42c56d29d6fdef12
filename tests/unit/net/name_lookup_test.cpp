#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "net/DownloadPool.h"
#include "net/Recorder.h"
#include "support/HeldResolver.h"

using net_test::Recorder;

namespace {

// The client's end stops the pool: it must not wait for a name lookup that hangs (a dead DNS
// server), since the resolver answers only after its own timeouts.
TEST(NameLookup, PoolStopReturnsWhileTheResolverStillHangs) {
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(proxy);  // the lookup must be the host's own
    }
    Recorder recorder;
    CDownloadPool pool;
    DownloadTask task;
    task.strURL = L"http://" + std::wstring(testing_support::kHeldHost,
                                            testing_support::kHeldHost +
                                                std::char_traits<char>::length(
                                                    testing_support::kHeldHost)) +
                  L":47999/app.ini";
    task.pfnCallback = &Recorder::Callback;
    task.pUserData = &recorder;
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(task));
    ASSERT_TRUE(testing_support::WaitForHeldLookup(std::chrono::seconds(30)));

    std::future<void> stopped = std::async(std::launch::async, [&pool] { pool.Stop(); });
    // Generous: only a Stop that waits for the lookup misses it.
    const bool returnedWhileHeld = stopped.wait_for(std::chrono::seconds(30)) ==
                                   std::future_status::ready;
    testing_support::ReleaseHeldLookups();
    stopped.wait();
    EXPECT_TRUE(returnedWhileHeld);
    EXPECT_TRUE(recorder.Of(DOWNLOAD_FINISHED).empty());
}

}  // namespace
