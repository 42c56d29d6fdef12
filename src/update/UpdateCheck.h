// Fetching the version file and the upgrader in the background.
#pragma once

#include <atomic>
#include <string>

#include "net/DownloadTask.h"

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

// Fetches the upgrader to its fixed path; false when no request could be posted, so that no
// answer will ever come.
bool DownloadUpgrader(const UpdateTasks& tasks, const std::wstring& upgraderUrl);
