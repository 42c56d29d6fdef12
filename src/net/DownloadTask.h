// A request for the download pool, and how the pool reports on it.
#pragma once

#include <cstdint>
#include <string>

#include "base/BuildUpdate.h"
#include "platform/signature.h"

// What a version file or a report answer may hold at most.
inline constexpr std::int64_t kSmallTransferMaxBytes = 64 * 1024;

enum DownloadEvent {
    DOWNLOAD_STARTED = 1,
    DOWNLOAD_PROGRESS = 2,
    DOWNLOAD_FINISHED = 3,
};

// Called on the worker thread: (pUserData, nTaskId, event, value, extra). For DOWNLOAD_PROGRESS
// extra is the percentage received; for DOWNLOAD_FINISHED value is the DownloadResult and extra a
// pointer to the task, valid during the call only. The return value is ignored.
using DownloadCallback = std::int32_t (*)(void* pUserData, std::int32_t nTaskId,
                                          std::int32_t nEvent, std::int32_t nValue,
                                          std::intptr_t nExtra);

// Callers build one and post it; the pool keeps its own copy, post body included.
struct DownloadTask {
    std::wstring strURL;
    // The output file, or its folder when a naming flag is set; empty: the body is not read.
    std::wstring strFilePath;
    const char* pPostData = nullptr;  // a POST when present
    std::int32_t nPostDataLength = 0;
    std::int32_t nRetryCount = 0;
    DownloadCallback pfnCallback = nullptr;
    void* pUserData = nullptr;
    std::int32_t nTaskId = 0;
    std::int32_t bAppendUrlFileName = 0;
    std::int32_t bAppendGuidFileName = 0;  // ignored when bAppendUrlFileName is set
    std::int32_t bDeleteOnFailure = 1;
    // Set once strFilePath holds the composed output path (the pool's copy, before its first
    // attempt), so that a retry does not append another name to it.
    std::int32_t bPathComposed = 0;

    // Limits, each failing the task: the body's announced length and the bytes received may not
    // pass nMaxBytes; the whole transfer, connection included, may not take longer than
    // nTimeLimitMs.
    std::int64_t nMaxBytes = kSmallTransferMaxBytes;
    std::int64_t nTimeLimitMs = std::int64_t{build::kTransferSeconds} * 1000;
    // The address, and every redirection, must be https.
    std::int32_t bHttpsOnly = 0;
    // The written file is flushed to the disk before the task succeeds.
    std::int32_t bSyncFile = 0;

    // Filled by a transfer that wrote a file: the bytes written and their SHA-256.
    std::int64_t nBytesWritten = 0;
    plat::Sha256Digest fileSha256{};
};
