#include "net/DownloadWorker.h"

#include <chrono>
#include <thread>

#include "base/DiagnosticLog.h"
#include "net/AddressParts.h"
#include "net/DownloadPool.h"
#include "net/HttpDownloader.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// A worker looks at the queue at least this often, even without a wake-up.
constexpr std::chrono::milliseconds kIdleWait{10000};
constexpr std::chrono::milliseconds kRetryPauseStep{100};
constexpr int kRetryPauseSteps = 10;

// A callback that throws must not end the worker: what it was doing is simply over.
void Notify(const DownloadTask& task, std::int32_t event, std::int32_t value, std::intptr_t extra) {
    if (task.pfnCallback == nullptr) {
        return;
    }
    try {
        task.pfnCallback(task.pUserData, task.nTaskId, event, value, extra);
    } catch (...) {
    }
}

// One attempt; an exception (out of memory, a progress callback that throws) fails it.
DownloadResult Attempt(DownloadTask& task, const std::atomic<bool>& stop) {
    try {
        return Download(task, stop);
    } catch (...) {
        return DOWNLOAD_E_READ;
    }
}

// The address as the log may show it: no credentials, no query (the reports' values are in it).
std::string LoggedAddress(const std::wstring& url) {
    plat::HttpAddress address;
    if (!SplitAddress(url, address)) {
        return "(an address that does not split)";
    }
    const std::wstring path = address.pathAndQuery.substr(0, address.pathAndQuery.find(L'?'));
    return plat::ToUtf8((address.secure ? L"https://" : L"http://") + address.host + L":" +
                        std::to_wstring(address.port) + path);
}

void LogTransfer(const DownloadTask& task, DownloadResult result, std::int32_t attempts) {
    LogEvent("transfer " + std::to_string(task.nTaskId) + " " + LoggedAddress(task.strURL) +
             ": result " + std::to_string(result) + " after " + std::to_string(attempts) +
             (attempts == 1 ? " attempt" : " attempts"));
}

}  // namespace

bool CDownloadWorker::Start() {
    return m_thread.Start(&CDownloadWorker::Loop, this);
}

void CDownloadWorker::RequestStop() {
    m_thread.RequestStop();
    m_wakeUp.Signal();
}

std::int32_t CDownloadWorker::Loop(void* param) {
    auto* self = static_cast<CDownloadWorker*>(param);
    while (!self->Stopping()) {
        std::unique_ptr<PooledTask> pooled = self->m_pool.PopTask();
        if (pooled == nullptr) {
            self->m_wakeUp.Wait(kIdleWait);
            continue;
        }
        // Nothing thrown may end the worker's thread (and with it the process): the task fails.
        try {
            self->RunTask(pooled->task);
        } catch (...) {
        }
    }
    return 0;
}

void CDownloadWorker::RunTask(DownloadTask& task) {
    Notify(task, DOWNLOAD_STARTED, 0, 0);
    // Every attempt writes the one file named here, so a failed attempt's partial file is the
    // one the next attempt replaces and the failure removes.
    ComposeOutputPath(task);
    // A negative count is no retry, not no attempt.
    const std::int32_t attempts = task.nRetryCount < 0 ? 1 : task.nRetryCount + 1;
    DownloadResult result = DOWNLOAD_STOPPED;
    std::int32_t made = 0;
    for (std::int32_t attempt = 0; attempt < attempts && !Stopping(); ++attempt) {
        if (attempt > 0) {
            PauseBeforeRetry();
            if (Stopping()) {
                break;
            }
        }
        result = Attempt(task, m_thread.StopFlag());
        ++made;
        if (result == DOWNLOAD_OK) {
            break;
        }
    }
    LogTransfer(task, Stopping() ? DOWNLOAD_STOPPED : result, made);
    if (!Stopping()) {
        Notify(task, DOWNLOAD_FINISHED, result, reinterpret_cast<std::intptr_t>(&task));
        if (result == DOWNLOAD_OK) {
            return;
        }
    }
    // A failed task, or one abandoned by the stop, leaves no file behind.
    if (!task.strFilePath.empty() && task.bDeleteOnFailure) {
        plat::RemoveFile(task.strFilePath);
    }
}

void CDownloadWorker::PauseBeforeRetry() {
    for (int step = 0; step < kRetryPauseSteps && !Stopping(); ++step) {
        std::this_thread::sleep_for(kRetryPauseStep);
    }
}
