#include "app/DownloadDone.h"
#include "app/GlobalModule.h"
#include "base/Folders.h"
#include "net/DownloadPool.h"

void CGlobalModule::PostReportRequest(const std::wstring& url, ClientTaskId taskId,
                                      const std::wstring& fileName) {
    if (!m_pTaskPool) {
        return;
    }
    m_pTaskPool->Start();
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
    m_pTaskPool->PostTask(task);
}
