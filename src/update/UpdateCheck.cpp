#include "update/UpdateCheck.h"

#include "base/Folders.h"
#include "net/ClientTaskId.h"
#include "net/DownloadPool.h"

namespace {

DownloadTask NewTask(const UpdateTasks& tasks, ClientTaskId id) {
    DownloadTask task;
    task.nRetryCount = 0;
    task.pfnCallback = tasks.callback;
    task.pUserData = tasks.userData;
    task.nTaskId = id;
    task.bAppendGuidFileName = 0;
    task.bDeleteOnFailure = 1;
    return task;
}

}  // namespace

void UpdateCheck::CheckForUpdate(const UpdateTasks& tasks, const std::wstring& versionFileUrl) {
    if (m_bPosted || tasks.pool == nullptr) {
        return;
    }
    tasks.pool->Start();
    DownloadTask task = NewTask(tasks, TASK_VERSION_FILE);
    task.strURL = versionFileUrl;
    task.strFilePath = GetUpgradeFolder();
    task.bAppendUrlFileName = 1;
    tasks.pool->PostTask(task);
    m_bPosted = true;
}

bool DownloadUpgrader(const UpdateTasks& tasks, const std::wstring& upgraderUrl) {
    if (tasks.pool == nullptr) {
        return false;
    }
    tasks.pool->Start();
    DownloadTask task = NewTask(tasks, TASK_UPGRADER);
    task.strURL = upgraderUrl;
    task.strFilePath = GetUpgraderPath();
    task.bAppendUrlFileName = 0;
    return tasks.pool->PostTask(task);
}
