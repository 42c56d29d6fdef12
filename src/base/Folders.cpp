#include "base/Folders.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "base/DiagnosticLog.h"
#include "platform/file.h"
#include "platform/text.h"

namespace {

// Kept once computed; an empty kept value is computed again. The lock matters because the first
// request may come from a download worker while the UI thread asks too.
std::wstring Kept(std::wstring& kept, std::wstring (*compute)()) {
    static std::mutex& lock = *new std::mutex;  // never destroyed: used until the process ends
    std::lock_guard<std::mutex> guard(lock);
    if (kept.empty()) {
        kept = compute();
    }
    return kept;
}

// Each refusal is told once, however often the folder is asked for.
void TellOnce(const std::wstring& what) {
    static std::mutex& lock = *new std::mutex;                     // never destroyed: used until
    static std::set<std::wstring>& told = *new std::set<std::wstring>;  // the process ends
    std::lock_guard<std::mutex> guard(lock);
    if (told.insert(what).second) {
        std::fprintf(stderr, "velkora: %s; no update and no icon animation\n",
                     plat::ToUtf8(what).c_str());
    }
}

// Someone else's folder, or one others may write to, could hand the client their programs to
// start as the upgrader or the icon animation.
std::wstring PrivateFolder(const std::wstring& folder) {
    CreateFolderChain(folder);
    if (!plat::SecureOwnFolder(folder)) {
        TellOnce(folder + L" is not this user's alone (another owner, or others may write to it)");
        // The log names the folder, not the path above it, which holds the account's name.
        std::wstring name = folder.substr(0, folder.size() - 1);
        name = name.substr(name.rfind(plat::kPathSeparator) + 1);
        LogEvent("folder refused: " + plat::ToUtf8(name) + " is not this user's alone");
        return {};
    }
    return folder;
}

std::wstring ComputeDataFolder() {
    const std::wstring base = plat::AppDataFolder();
    if (base.empty()) {
        // The shared temporary folder is no place for programs the client starts.
        TellOnce(L"no home folder");
        return {};
    }
    return PrivateFolder(EnsureTrailingBackslash(base) + L"zu_vazez" + plat::kPathSeparator);
}

std::wstring ComputeReportScratchFolder() {
    const std::wstring runtime = plat::UserRuntimeFolder();
    if (!runtime.empty() && plat::SecureOwnFolder(runtime)) {
        return runtime;
    }
    return plat::OwnTempFolder(L"velkora");
}

}  // namespace

std::wstring GetDataFolder() {
    static std::wstring kept;
    return Kept(kept, ComputeDataFolder);
}

std::wstring GetDataSubfolder(const std::wstring& name) {
    const std::wstring data = GetDataFolder();
    return data.empty() ? std::wstring() : PrivateFolder(data + name + plat::kPathSeparator);
}

std::wstring GetUpgradeFolder() { return GetDataSubfolder(L"Upgrade"); }

namespace {

std::wstring InUpgradeFolder(const wchar_t* name) {
    const std::wstring folder = GetUpgradeFolder();
    return folder.empty() ? std::wstring() : folder + name;
}

}  // namespace

std::wstring GetLastUpgradeIniPath() { return InUpgradeFolder(L"LastUpgrade.ini"); }

std::wstring GetUpgraderPath() { return InUpgradeFolder(L"TivStavelUpgrade.exe"); }

std::wstring GetTempFolder() {
    static std::wstring kept;
    return Kept(kept, plat::TempFolder);
}

std::wstring GetReportScratchFolder() {
    static std::wstring kept;
    return Kept(kept, ComputeReportScratchFolder);
}

bool CreateFolderChain(const std::wstring& path) {
    for (std::size_t sep = path.find(plat::kPathSeparator); sep != std::wstring::npos;
         sep = path.find(plat::kPathSeparator, sep + 1)) {
        std::wstring prefix = path.substr(0, sep + 1);
        if (!plat::PathExists(prefix) && !plat::MakeDirectory(prefix)) {
            return false;
        }
    }
    return plat::PathExists(path) || plat::MakeDirectory(path);
}

std::wstring EnsureTrailingBackslash(std::wstring text) {
    if (!text.empty() && text.back() != plat::kPathSeparator) {
        text += plat::kPathSeparator;
    }
    return text;
}
