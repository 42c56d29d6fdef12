#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/DiagnosticLog.h"
#include "net/DownloadPool.h"
#include "net/HttpDownloader.h"
#include "net/Recorder.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnvironment.h"

using net_test::Event;
using net_test::Gate;
using net_test::Recorder;
using testing_support::LocalHttpServer;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Task 1's callback posts next, count times, when it sees the event (calling Start first when
// start is set, as a completion handler may).
struct Chain {
    CDownloadPool* pool;
    DownloadTask next;
    Recorder* recorder;
    std::int32_t on;
    int count;
    bool start;

    DownloadTask First(DownloadTask task) {
        task.pUserData = this;
        task.pfnCallback = &Chain::Callback;
        return task;
    }
    static std::int32_t Callback(void* user, std::int32_t id, std::int32_t event,
                                 std::int32_t value, std::intptr_t extra) {
        auto* c = static_cast<Chain*>(user);
        // Once the first task is posted the test may see it finish and end, taking the chain with
        // it while this callback still runs: nothing of the chain is read after that post.
        const bool chained = event == c->on && id == 1;
        CDownloadPool* pool = c->pool;
        const DownloadTask next = c->next;
        const int count = c->count;
        const bool start = c->start;
        Recorder::Callback(c->recorder, id, event, value, extra);
        if (chained) {
            if (start) {
                pool->Start();
            }
            for (int i = 0; i < count; ++i) {
                pool->PostTask(next);
            }
        }
        return 0;
    }
};

class DownloadPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(25000, 'x'), "application/octet-stream");
        });
        server.server().Get("/broken", [this](const httplib::Request&, httplib::Response& res) {
            ++attempts;
            res.status = 500;
        });
        // Holds each request until two have arrived, so that both workers are busy at once.
        auto pair = [this](const httplib::Request&, httplib::Response& res) {
            if (++arrived == 2) {
                bothArrived.Open();
            }
            bothArrived.Wait();
            res.set_content("done", "text/plain");
        };
        server.server().Get("/pair/1", pair);
        server.server().Get("/pair/2", pair);
        server.server().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(25000, "application/octet-stream",
                                     [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                                         std::string block(10240, 'x');
                                         sink.write(block.data(), block.size());
                                         release.Wait();
                                         return false;
                                     });
        });
        // Cut short the first time, whole the second: a retry that succeeds after a partial file.
        server.server().Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            const bool cut = ++attempts == 1;
            res.set_content_provider(25000, "application/octet-stream",
                                     [cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         std::string block(cut ? 10240 : 25000 - offset, 'x');
                                         sink.write(block.data(), block.size());
                                         return !cut;
                                     });
        });
        server.Start();
    }
    void TearDown() override {
        pool.Stop();
        release.Open();
        bothArrived.Open();
    }

    DownloadTask Task(const std::string& path, std::int32_t id) {
        DownloadTask task;
        task.strURL = server.Url(path);
        task.pfnCallback = &Recorder::Callback;
        task.pUserData = &recorder;
        task.nTaskId = id;
        return task;
    }

    Gate release;
    Gate bothArrived;
    std::atomic<int> arrived{0};
    std::atomic<int> attempts{0};
    LocalHttpServer server;
    Recorder recorder;
    TempDir dir;
    CDownloadPool pool;
};

TEST_F(DownloadPoolTest, TwoTasksRunOnTwoWorkersInPostingOrder) {
    ASSERT_TRUE(pool.PostTask(Task("/pair/1", 1)));
    ASSERT_TRUE(pool.PostTask(Task("/pair/2", 2)));  // queued before Start: it waits for it
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.Start());  // a second Start adds no worker
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 2));
    std::vector<Event> started = recorder.Of(DOWNLOAD_STARTED);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].taskId, 1);
    EXPECT_EQ(started[1].taskId, 2);
    EXPECT_NE(started[0].thread, started[1].thread);
    for (const Event& finished : recorder.Of(DOWNLOAD_FINISHED)) {
        EXPECT_EQ(finished.value, DOWNLOAD_OK);
    }
    EXPECT_TRUE(recorder.Of(DOWNLOAD_PROGRESS).empty()) << "no file, no progress";
}

TEST_F(DownloadPoolTest, FailedTaskIsRetriedThenReportedAndItsFileDeleted) {
    const std::string file = dir.path() + "/out.bin";
    WriteFile(file, "stale");
    DownloadTask task = Task("/broken", 7);
    task.strFilePath = dir.wpath() + L"out.bin";
    task.nRetryCount = 2;
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(task));
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 1));
    EXPECT_EQ(attempts.load(), 3);
    std::vector<Event> events = recorder.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, DOWNLOAD_STARTED);
    EXPECT_EQ(events[1].value, DOWNLOAD_E_STATUS);
    pool.Stop();  // the deletion follows the callback on the worker
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Each attempt of a task with a naming flag writes the same file: the path is composed once, and
// what a failed attempt left is replaced or, when every attempt failed, removed.
TEST_F(DownloadPoolTest, RetriesOfANamedTaskShareOneFile) {
    struct Case {
        const char* path;
        std::int32_t retries;
        DownloadResult result;
        int attempts;
        bool fileKept;
    };
    const Case cases[] = {
        {"/flaky", 1, DOWNLOAD_OK, 2, true},
        {"/flaky", 0, DOWNLOAD_E_READ, 1, false},
        {"/broken", 2, DOWNLOAD_E_STATUS, 3, false},
        {"/broken", -1, DOWNLOAD_E_STATUS, 1, false},  // below 0: one attempt, none repeated
        {"/broken", -100, DOWNLOAD_E_STATUS, 1, false},
    };
    ASSERT_TRUE(pool.Start());
    for (const Case& c : cases) {
        const std::string what = std::string(c.path) + " " + std::to_string(c.retries);
        TempDir folder;
        attempts = 0;
        const std::size_t before = recorder.Of(DOWNLOAD_FINISHED).size();
        for (std::int32_t flag : {0, 1}) {
            DownloadTask task = Task(c.path, flag);
            task.strFilePath = folder.wpath();
            task.bAppendGuidFileName = flag == 0 ? 1 : 0;
            task.bAppendUrlFileName = flag;
            task.nRetryCount = c.retries;
            attempts = 0;
            ASSERT_TRUE(pool.PostTask(task));
            ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, before + 1 + flag)) << what;
            EXPECT_EQ(attempts.load(), c.attempts) << what;
            const Event finished = recorder.Of(DOWNLOAD_FINISHED).back();
            EXPECT_EQ(finished.value, c.result) << what;
            // The folder's own file: the URL's name, or a GUID and "_" before it.
            const std::wstring urlName(c.path + 1, c.path + std::strlen(c.path));
            const std::wstring name = finished.filePath.substr(folder.wpath().size());
            const std::wstring suffix = (flag == 1 ? L"" : L"_") + urlName;
            EXPECT_EQ(name.substr(name.size() - std::min(name.size(), suffix.size())), suffix)
                << what;
            EXPECT_EQ(name.size(), flag == 1 ? urlName.size() : 36 + suffix.size()) << what;
        }
        pool.Stop();  // the removal of a failed task's file follows its callback
        ASSERT_TRUE(pool.Start());
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            left.push_back(entry.path().filename().string());
            EXPECT_EQ(std::filesystem::file_size(entry.path()), 25000u) << what;
        }
        EXPECT_EQ(left.size(), c.fileKept ? 2u : 0u) << what;
    }
}

// A callback that posts walks the worker list while Start may still be adding to it.
TEST_F(DownloadPoolTest, CallbacksPostWhileThePoolStarts) {
    Chain chain{&pool, Task("/ok", 2), &recorder, DOWNLOAD_STARTED, 200, false};
    ASSERT_TRUE(pool.PostTask(chain.First(Task("/ok", 1))));  // runs as soon as a worker does
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 201));
}

// A task whose transfer throws (here its progress callback) fails; the worker lives on and runs
// the next task.
TEST_F(DownloadPoolTest, AnExceptionFailsTheTaskAndTheWorkerGoesOn) {
    struct Thrower {
        static std::int32_t Callback(void* user, std::int32_t taskId, std::int32_t event,
                                     std::int32_t value, std::intptr_t extra) {
            if (event == DOWNLOAD_PROGRESS && taskId == 1) {
                throw std::runtime_error("out of luck");
            }
            return Recorder::Callback(user, taskId, event, value, extra);
        }
    };
    ASSERT_TRUE(pool.Start());
    for (std::int32_t id : {1, 2, 3}) {
        DownloadTask task = Task("/ok", id);
        task.pfnCallback = &Thrower::Callback;
        task.strFilePath = dir.wpath() + L"out" + std::to_wstring(id);
        ASSERT_TRUE(pool.PostTask(task));
    }
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 3));
    pool.Stop();
    for (const Event& e : recorder.Of(DOWNLOAD_FINISHED)) {
        EXPECT_EQ(e.value, e.taskId == 1 ? DOWNLOAD_E_READ : DOWNLOAD_OK) << e.taskId;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out1"));  // a failed task leaves no file
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/out2"));
}

TEST_F(DownloadPoolTest, SuccessfulTaskKeepsItsFile) {
    DownloadTask task = Task("/ok", 1);
    task.strFilePath = dir.wpath();
    task.bAppendUrlFileName = 1;
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(task));
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 1));
    pool.Stop();
    std::vector<Event> finished = recorder.Of(DOWNLOAD_FINISHED);
    EXPECT_EQ(finished[0].value, DOWNLOAD_OK);
    EXPECT_EQ(finished[0].filePath, dir.wpath() + L"ok");
    EXPECT_EQ(std::filesystem::file_size(dir.path() + "/ok"), 25000u);
}

TEST_F(DownloadPoolTest, CallbackMayPostANewTask) {
    Chain chain{&pool, Task("/ok", 2), &recorder, DOWNLOAD_FINISHED, 1, true};
    DownloadTask first = chain.First(Task("/ok", 1));
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(first));
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_FINISHED, 2));
    std::vector<Event> finished = recorder.Of(DOWNLOAD_FINISHED);
    EXPECT_EQ(finished[1].taskId, 2);
    EXPECT_EQ(finished[1].value, DOWNLOAD_OK);
}

// Stop ends the workers in every state; an abandoned task gets no DOWNLOAD_FINISHED and leaves no
// file.
TEST_F(DownloadPoolTest, StopWhileWaitingForWork) {
    ASSERT_TRUE(pool.Start());
    pool.Stop();
    pool.Stop();  // repeated Stop is harmless
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(DownloadPoolTest, StopDuringTheRetryPause) {
    const std::string file = dir.path() + "/out.bin";
    WriteFile(file, "stale");
    DownloadTask task = Task("/broken", 1);
    task.strFilePath = dir.wpath() + L"out.bin";
    task.nRetryCount = 100;
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(task));
    while (attempts.load() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pool.Stop();
    EXPECT_LT(attempts.load(), 100);
    EXPECT_TRUE(recorder.Of(DOWNLOAD_FINISHED).empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DownloadPoolTest, StopDuringTheBody) {
    DownloadTask task = Task("/stall", 1);
    task.strFilePath = dir.wpath() + L"out.bin";
    ASSERT_TRUE(pool.Start());
    ASSERT_TRUE(pool.PostTask(task));
    ASSERT_TRUE(recorder.WaitFor(DOWNLOAD_PROGRESS, 1));
    pool.Stop();
    EXPECT_TRUE(recorder.Of(DOWNLOAD_FINISHED).empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out.bin"));
}

TEST_F(DownloadPoolTest, QueuedTasksAreDroppedWithoutCallbacks) {
    {
        CDownloadPool unstarted;
        ASSERT_TRUE(unstarted.PostTask(Task("/ok", 1)));
    }
    EXPECT_TRUE(recorder.Events().empty());
}

}  // namespace
