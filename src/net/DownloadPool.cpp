#include "net/DownloadPool.h"

#include <new>

CDownloadPool::~CDownloadPool() {
    Stop();
}

bool CDownloadPool::Start() {
    if (m_bStarted) {
        return true;
    }
    // The list is complete before the first worker runs: a callback of that worker may post, and
    // posting walks the list, so it must never grow under it.
    m_workers.clear();
    for (int i = 0; i < m_nWorkerCount; ++i) {
        m_workers.push_back(std::make_unique<CDownloadWorker>(*this));
    }
    for (const auto& worker : m_workers) {
        m_bStarted = worker->Start() || m_bStarted;
    }
    return m_bStarted;
}

bool CDownloadPool::PostTask(const DownloadTask& task) {
    try {
        auto pooled = std::make_unique<PooledTask>();
        pooled->task = task;
        pooled->task.pPostData = nullptr;
        pooled->task.nPostDataLength = 0;
        if (task.pPostData != nullptr && task.nPostDataLength > 0) {
            pooled->postData.assign(task.pPostData, task.pPostData + task.nPostDataLength);
            pooled->task.pPostData = pooled->postData.data();
            pooled->task.nPostDataLength = task.nPostDataLength;
        }
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_queue.push_back(std::move(pooled));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (const auto& worker : m_workers) {
        worker->WakeUp();
    }
    return true;
}

std::unique_ptr<PooledTask> CDownloadPool::PopTask() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_queue.empty()) {
        return nullptr;
    }
    std::unique_ptr<PooledTask> oldest = std::move(m_queue.front());
    m_queue.pop_front();
    return oldest;
}

void CDownloadPool::Stop() {
    // Every worker is told first and freed last: a worker still finishing a callback may post, and
    // posting wakes every worker in the list (one that never started included, harmlessly).
    for (const auto& worker : m_workers) {
        worker->RequestStop();
    }
    for (const auto& worker : m_workers) {
        worker->Join();
    }
    m_workers.clear();
    m_bStarted = false;
}
