// The one callback that completes every task the client posts.
#pragma once

#include <cstdint>

#include "net/ClientTaskId.h"
#include "net/DownloadTask.h"

// The DownloadCallback of every client task, with the application object as pUserData. Runs on
// a pool worker and acts on DOWNLOAD_FINISHED only.
std::int32_t OnDownloadDone(void* pUserData, std::int32_t nTaskId, std::int32_t nEvent,
                            std::int32_t nValue, std::intptr_t nExtra);
