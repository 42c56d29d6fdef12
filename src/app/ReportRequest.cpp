#include "app/DownloadDone.h"
#include "app/GlobalModule.h"
#include "base/Folders.h"
#include "net/DownloadPool.h"
#include "net/HttpDownloader.h"

void CGlobalModule::PostReportRequest(const std::wstring& url, ClientTaskId taskId,
                                      const std::wstring& fileName) {
    DownloadTask task;
    task.strURL = url;
    // The answer goes to a folder no other user can plant a file, link or pipe in; without
    // one, the report is sent all the same and its answer is not kept.
    const std::wstring folder = GetReportScratchFolder();
    task.strFilePath = folder.empty() ? std::wstring() : folder + fileName;
    task.nRetryCount = 0;
    task.pfnCallback = &OnDownloadDone;
    task.pUserData = this;
    task.nTaskId = taskId;
    task.bAppendUrlFileName = fileName.empty() && !folder.empty() ? 1 : 0;
    task.bAppendGuidFileName = 0;
    task.bDeleteOnFailure = 1;
    // A report that cannot even be queued (no pool, or no worker would start) ends as a failed
    // one does, so the installer's and uninstaller's modes end at once instead of waiting hidden
    // for a completion that never comes.
    if (!m_pTaskPool || !m_pTaskPool->Start() || !m_pTaskPool->PostTask(task)) {
        OnDownloadDone(this, taskId, DOWNLOAD_FINISHED, DOWNLOAD_E_CONNECT, 0);
    }
}
