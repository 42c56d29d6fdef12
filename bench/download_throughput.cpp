// Throughput of one large download through the pool against curl fetching the same file from the
// same loopback server, and the time Stop takes while a transfer is stalled and while a name lookup
// hangs.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "net/DownloadPool.h"
#include "net/HttpDownloader.h"
#include "support/HeldResolver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Carries the pool's callback reports to the benchmark's thread: the callback stores the event and
// value under the lock, and WaitFor blocks until the wanted event is the stored one.
struct Signal {
    std::mutex lock;
    std::condition_variable changed;
    int event = 0;
    std::int32_t result = 0;

    // Task id and extra are ignored; each call overwrites the event and result, so only the latest
    // report is kept.
    static std::int32_t Callback(void* user, std::int32_t, std::int32_t event, std::int32_t value,
                                 std::intptr_t) {
        auto* self = static_cast<Signal*>(user);
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->event = event;
            self->result = value;
        }
        self->changed.notify_all();
        return 0;
    }
    void WaitFor(int wanted) {
        std::unique_lock<std::mutex> guard(lock);
        // The predicate returns at once if the event is already stored, and it rides out spurious
        // wake-ups.
        changed.wait(guard, [&] { return event == wanted; });
    }
};

// A download of url into file that reports to signal.
DownloadTask TaskFor(const std::string& url, const std::string& file, Signal& signal) {
    DownloadTask task;
    task.strURL = std::filesystem::path(url).wstring();
    task.strFilePath = std::filesystem::path(file).wstring();
    task.pfnCallback = &Signal::Callback;
    task.pUserData = &signal;
    // The size of an upgrader, not of a version file; time as the upgrader would get it.
    task.nMaxBytes = std::int64_t{1} << 32;
    // 3600 * 1000 ms is one hour.
    task.nTimeLimitMs = std::int64_t{3600} * 1000;
    return task;
}

double PoolSeconds(const std::string& url, const std::string& file) {
    CDownloadPool pool;
    pool.Start();
    Signal signal;
    // The clock starts after Start, so the pool's start-up is outside the measured time.
    auto start = Clock::now();
    pool.PostTask(TaskFor(url, file, signal));
    signal.WaitFor(DOWNLOAD_FINISHED);
    double seconds = Seconds(Clock::now() - start);
    // A failed download ends the whole benchmark, since its time would be meaningless.
    if (signal.result != DOWNLOAD_OK) {
        std::fprintf(stderr, "pool download failed: %d\n", signal.result);
        std::exit(1);
    }
    return seconds;
}

double CurlSeconds(const std::string& url, const std::string& file) {
    // -s silences curl's progress output and -f makes it exit with a non-zero status on an HTTP
    // error.
    std::string command = "curl -s -f -o '" + file + "' '" + url + "'";
    auto start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "curl failed\n");
        std::exit(1);
    }
    return Seconds(Clock::now() - start);
}

// The /stall route sends one 64 KiB chunk and then blocks, so after the first progress report the
// transfer hangs and only Stop can end it.
double StopSecondsWhileStalled(const std::string& url, const std::string& file) {
    CDownloadPool pool;
    pool.Start();
    Signal signal;
    pool.PostTask(TaskFor(url, file, signal));
    signal.WaitFor(DOWNLOAD_PROGRESS);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the stall
    auto start = Clock::now();
    pool.Stop();
    return Seconds(Clock::now() - start);
}

double StopSecondsDuringLookup(const std::string& file) {
    CDownloadPool pool;
    pool.Start();
    Signal signal;
    pool.PostTask(TaskFor(std::string("http://") + testing_support::kHeldHost + "/app.ini", file,
                          signal));
    // Waits up to 30 s until the resolver reports that the lookup for the held host is in
    // progress.
    if (!testing_support::WaitForHeldLookup(std::chrono::seconds(30))) {
        std::fprintf(stderr, "no name lookup\n");
        std::exit(1);
    }
    auto start = Clock::now();
    pool.Stop();
    const double seconds = Seconds(Clock::now() - start);
    // The held lookups are released only after the timing, so Stop's measured time cannot include
    // their end.
    testing_support::ReleaseHeldLookups();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    // Arguments are the size in MiB (default 256), the number of rounds (default 3) and the folder
    // for the downloaded files (default /tmp).
    const std::size_t mebibytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // Shifting by 20 turns MiB into bytes: 256 << 20 is 268435456.
    const std::size_t size = mebibytes << 20;
    const std::string folder = argc > 3 ? argv[3] : "/tmp";

    static char chunk[64 * 1024];
    std::memset(chunk, 'v', sizeof chunk);
    // Holds the stalled provider's loop until the end of main.
    std::atomic<bool> released{false};
    httplib::Server server;
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size, "application/octet-stream",
                                 [&](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     // httplib keeps calling the provider until size bytes are
                                     // sent; each call writes at most one 64 KiB chunk.
                                     return sink.write(chunk, std::min(length, sizeof chunk));
                                 });
    });
    server.Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(size, "application/octet-stream",
                                 [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     // Only the first call writes data; later calls wait for
                                     // released and then return false, which ends the response.
                                     if (offset == 0) {
                                         return sink.write(chunk, sizeof chunk);
                                     }
                                     while (!released.load()) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                     }
                                     return false;
                                 });
    });
    // Binds to a free port on loopback only, so the pool and curl fetch from the same local
    // server.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string poolFile = folder + "/velkora-bench-pool.bin";
    const std::string curlFile = folder + "/velkora-bench-curl.bin";

    // 1e9 seconds seeds the minimum so the first round always replaces it.
    double bestPool = 1e9;
    double bestCurl = 1e9;
    // Rounds alternate the pool and curl, and each keeps its best time.
    for (int i = 0; i < rounds; ++i) {
        bestPool = std::min(bestPool, PoolSeconds(base + "/big", poolFile));
        bestCurl = std::min(bestCurl, CurlSeconds(base + "/big", curlFile));
    }
    // Each round overwrites the same two files, so the check sees the last round's downloads.
    if (std::filesystem::file_size(poolFile) != size ||
        std::filesystem::file_size(curlFile) != size) {
        std::fprintf(stderr, "size mismatch\n");
        return 1;
    }
    const double mib = static_cast<double>(mebibytes);
    std::printf("download %zu MiB, best of %d\n", mebibytes, rounds);
    std::printf("  pool: %.3f s  %.1f MiB/s\n", bestPool, mib / bestPool);
    std::printf("  curl: %.3f s  %.1f MiB/s\n", bestCurl, mib / bestCurl);
    // Throughput is mib / seconds, so bestCurl / bestPool is pool throughput over curl's: a pool
    // at 2 s against curl at 1 s gives 0.5.
    std::printf("  ratio pool/curl throughput: %.3f\n", bestCurl / bestPool);
    double stop = StopSecondsWhileStalled(base + "/stall", poolFile);
    std::printf("Stop while a transfer is stalled: %.1f ms\n", stop * 1000);
    const double lookup = StopSecondsDuringLookup(poolFile);
    std::printf("Stop while a name lookup hangs: %.1f ms\n", lookup * 1000);

    // Set before server.stop so the stalled provider's wait loop ends and the serving thread can
    // be joined.
    released.store(true);
    server.stop();
    serving.join();
    std::filesystem::remove(poolFile);
    std::filesystem::remove(curlFile);
    return 0;
}
