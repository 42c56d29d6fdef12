/*
 * Posts the update downloads to a download pool. CheckForUpdate asks once for the version file,
 * and DownloadUpgrader fetches the upgrader into a fresh private folder. Both start the pool
 * before posting and share the task settings that NewTask builds.
 */
#include "update/UpdateCheck.h"

#include "base/BuildAddresses.h"
#include "base/Folders.h"
#include "net/ClientTaskId.h"
#include "net/DownloadPool.h"
#include "platform/file.h"

namespace {

// These fields are common to both requests: the caller's callback and data, no retries, the file
// deleted when the download fails, and https required when the build's host is https.
DownloadTask NewTask(const UpdateTasks& tasks, ClientTaskId id) {
    DownloadTask task;
    task.nRetryCount = 0;
    task.pfnCallback = tasks.callback;
    task.pUserData = tasks.userData;
    task.nTaskId = id;
    task.bAppendGuidFileName = 0;
    task.bDeleteOnFailure = 1;
    task.bHttpsOnly = UpdatesNeedHttps() ? 1 : 0;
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
    // The file keeps the name its address ends with, inside the upgrade folder.
    task.bAppendUrlFileName = 1;
    tasks.pool->PostTask(task);
    m_bPosted = true;
}

bool DownloadUpgrader(const UpdateTasks& tasks, const std::wstring& upgraderUrl,
                      const UpgradeOffer& offer) {
    if (tasks.pool == nullptr) {
        return false;
    }
    // A folder of its own that nobody else can enter: nobody can replace the file between its
    // check and its start.
    const std::wstring folder = plat::MakePrivateFolder(GetUpgradeFolder(), L"upgrader-");
    if (folder.empty()) {
        return false;
    }
    tasks.pool->Start();
    DownloadTask task = NewTask(tasks, TASK_UPGRADER);
    task.strURL = upgraderUrl;
    task.strFilePath = folder + kUpgraderFileName;
    task.bAppendUrlFileName = 0;
    task.nMaxBytes = offer.upgraderSize;
    task.nTimeLimitMs = UpgraderTimeLimitMs(offer.upgraderSize);
    task.bSyncFile = 1;
    // A failed post means no answer will ever come, so the empty folder is removed here.
    if (!tasks.pool->PostTask(task)) {
        plat::RemoveFolder(folder);
        return false;
    }
    return true;
}

bool UpdatesNeedHttps() {
    return std::wstring(build::kDownloadHost).rfind(L"https://", 0) == 0;
}
