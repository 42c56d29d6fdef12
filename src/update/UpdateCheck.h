// Fetching the version file and the upgrader in the background.
#pragma once

#include <atomic>
#include <string>

#include "net/DownloadTask.h"
#include "update/VersionFile.h"

class CDownloadPool;

// Where the update's requests go and who completes them.
struct UpdateTasks {
    CDownloadPool* pool;  // null when none could be made: nothing is then posted
    DownloadCallback callback;
    void* userData;
};

// The version file is asked for once per check, however often the login page loads.
class UpdateCheck {
public:
    // Fetches the version file into the upgrade folder; the answer goes to the tasks' callback.
    void CheckForUpdate(const UpdateTasks& tasks, const std::wstring& versionFileUrl);
    // As before the first check: the next CheckForUpdate asks again.
    void Reset() { m_bPosted = false; }

private:
    // Set once the version file was asked for, so a return from the game does not ask again.
    std::atomic<bool> m_bPosted{false};
};

// The file name the upgrader is saved under, whatever its address ends with.
inline constexpr wchar_t kUpgraderFileName[] = L"TivStavelUpgrade.exe";

// Fetches the upgrader of a verified offer into a new private folder of the upgrade folder,
// limited to the offer's size and to a time by that size; false when no request could be posted,
// so that no answer will ever come.
bool DownloadUpgrader(const UpdateTasks& tasks, const std::wstring& upgraderUrl,
                      const UpgradeOffer& offer);

// Whether update downloads must stay https: so when the build's download host is https.
bool UpdatesNeedHttps();
