#include "net/HttpDownloader.h"

#include <algorithm>
#include <chrono>

#include "base/Folders.h"
#include "base/GuidText.h"
#include "net/AddressParts.h"
#include "platform/file.h"
#include "platform/http.h"
#include "platform/signature.h"

namespace {

constexpr wchar_t kUserAgent[] = L"HTTPDownloader";
constexpr wchar_t kFormContentType[] =
    L"Content-Type: application/x-www-form-urlencoded; charset=UTF-8;";
constexpr std::uint32_t kBlockSize = 10240;
constexpr std::uint32_t kFirstErrorStatus = 400;

std::int32_t Percent(std::int64_t received, std::int64_t total) {
    if (total <= 0) {
        return 100;
    }
    // Both are at most the cap, far below the range where the product could overflow.
    return static_cast<std::int32_t>(std::min<std::int64_t>(received * 100 / total, 100));
}

void ReportProgress(const DownloadTask& task, std::int32_t percent) {
    if (task.pfnCallback != nullptr) {
        task.pfnCallback(task.pUserData, task.nTaskId, DOWNLOAD_PROGRESS, 0, percent);
    }
}

}  // namespace

DownloadResult Download(DownloadTask& task, const std::atomic<bool>& stop) {
    // A step that fails because the stop interrupted it reports the stop, not the step.
    auto failed = [&stop](DownloadResult code) { return stop.load() ? DOWNLOAD_STOPPED : code; };

    task.nBytesWritten = 0;
    task.fileSha256 = {};
    plat::HttpAddress address;
    if (!SplitAddress(task.strURL, address) || (task.bHttpsOnly && !address.secure) ||
        task.nMaxBytes < 0 || task.nTimeLimitMs <= 0) {
        return DOWNLOAD_E_CONNECT;
    }
    // The client library keeps the limit while it waits; the deadline here catches what passes
    // between its steps.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(task.nTimeLimitMs);
    auto late = [deadline] { return std::chrono::steady_clock::now() > deadline; };
    plat::HttpClient client(kUserAgent, stop);
    if (!client.IsOpen()) {
        return DOWNLOAD_E_CONNECT;
    }
    if (stop.load()) {
        return DOWNLOAD_STOPPED;
    }
    if (!client.Connect(address)) {
        return failed(DOWNLOAD_E_CONNECT);
    }
    if (stop.load()) {
        return DOWNLOAD_STOPPED;
    }
    const bool post = task.pPostData != nullptr;
    if (!client.OpenRequest(post ? L"POST" : L"GET") ||
        !client.SetLimits(std::chrono::milliseconds(task.nTimeLimitMs),
                          static_cast<std::uint64_t>(task.nMaxBytes)) ||
        (post && !client.AddRequestHeader(kFormContentType))) {
        return failed(DOWNLOAD_E_REQUEST);
    }
    if (stop.load()) {
        return DOWNLOAD_STOPPED;
    }
    const std::uint32_t postLength =
        post ? static_cast<std::uint32_t>(std::max<std::int32_t>(task.nPostDataLength, 0)) : 0;
    if (!client.SendRequest(task.pPostData, postLength)) {
        return failed(DOWNLOAD_E_REQUEST);
    }
    if (stop.load()) {
        return DOWNLOAD_STOPPED;
    }
    std::uint32_t status = 0;
    if (!client.QueryStatusCode(status) || status >= kFirstErrorStatus) {
        return DOWNLOAD_E_STATUS;
    }
    if (task.strFilePath.empty()) {
        return DOWNLOAD_OK;
    }

    ComposeOutputPath(task);
    // A body without a length (chunked, or ended by the close) runs to its end; the client library
    // fails it once it passes the cap.
    std::uint32_t contentLength = 0;
    const bool announced = client.QueryContentLength(contentLength);
    if (announced && static_cast<std::int64_t>(contentLength) > task.nMaxBytes) {
        return DOWNLOAD_E_STATUS;
    }
    if (stop.load()) {
        return DOWNLOAD_STOPPED;
    }
    plat::FileWriter file;
    if (!file.Create(task.strFilePath)) {
        return DOWNLOAD_E_CREATEFILE;
    }
    static_assert(kBlockSize <= 64 * 1024, "the block lives on the worker's stack");
    char block[kBlockSize];
    plat::Sha256 hash;
    // Progress of a body without a length is told against the cap, which a signed upgrader's
    // task sets to its exact size.
    const std::int64_t expected = announced ? contentLength : task.nMaxBytes;
    std::int64_t received = 0;
    while (!announced || received < expected) {
        if (stop.load()) {
            return DOWNLOAD_STOPPED;
        }
        if (late()) {
            return DOWNLOAD_E_READ;
        }
        const std::uint32_t wanted = static_cast<std::uint32_t>(
            announced ? std::min<std::int64_t>(kBlockSize, expected - received) : kBlockSize);
        std::uint32_t read = 0;
        if (!client.ReadBlock(block, wanted, read)) {
            return failed(DOWNLOAD_E_READ);
        }
        if (read == 0) {
            // The server closing before the announced length is a failed read, so the loop cannot
            // spin on empty reads.
            if (announced) {
                return failed(DOWNLOAD_E_READ);
            }
            break;
        }
        if (received + read > task.nMaxBytes) {
            return DOWNLOAD_E_READ;
        }
        received += read;
        ReportProgress(task, Percent(received, expected));
        if (!file.Write(block, read) || !hash.Update(block, read)) {
            return DOWNLOAD_E_WRITE;
        }
        task.nBytesWritten += read;
    }
    if (late()) {
        return DOWNLOAD_E_READ;
    }
    if ((task.bSyncFile && !file.Sync()) || !hash.Finish(task.fileSha256)) {
        return DOWNLOAD_E_WRITE;
    }
    return DOWNLOAD_OK;
}

void ComposeOutputPath(DownloadTask& task) {
    if (task.strFilePath.empty() || task.bPathComposed) {
        return;
    }
    if (task.bAppendUrlFileName) {
        task.strFilePath = EnsureTrailingBackslash(task.strFilePath) + FileNameFromURL(task.strURL);
    } else if (task.bAppendGuidFileName) {
        task.strFilePath = EnsureTrailingBackslash(task.strFilePath) + NewGuidText() + L"_" +
                           FileNameFromURL(task.strURL);
    }
    task.bPathComposed = 1;
}

std::wstring FileNameFromURL(const std::wstring& url) {
    std::size_t slash = url.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : url.substr(slash + 1);
}
