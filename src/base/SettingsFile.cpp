#include "base/SettingsFile.h"

#include "base/Folders.h"
#include "platform/file.h"
#include "platform/process_identity.h"
#include "platform/profile.h"

namespace {

constexpr std::size_t kMaxValueLength = 259;

std::wstring UserSettingsFolder() {
    const std::wstring config = plat::UserConfigFolder();
    return config.empty() ? std::wstring()
                          : config + plat::kPathSeparator + L"velkora" + plat::kPathSeparator;
}

// Decided on every access, like every read: the folder's rights may change while the client runs
// (an administrator installing over it), and a writable folder must behave as it always did.
bool ProgramFolderIsShared() {
    const std::wstring folder = GetModuleFolder();
    return !plat::CanCreateFilesIn(folder.empty() ? std::wstring(L".") : folder);
}

// The files a read of the settings file consults, first wins: the per-user copy only where the
// program's folder is shared.
struct Sources {
    std::wstring first;
    std::wstring fallback;  // empty: none
};

Sources SourcesOf(const std::wstring& file) {
    if (!file.empty()) {
        return {file, L""};
    }
    const std::wstring own = GetSettingsFilePath();
    if (!ProgramFolderIsShared()) {
        return {own, L""};
    }
    const std::wstring copy = GetUserSettingsFilePath();
    return copy.empty() ? Sources{own, L""} : Sources{copy, own};
}

}  // namespace

std::wstring GetModuleFolder() {
    std::wstring path = plat::ModuleFilePath();
    std::size_t last = path.rfind(plat::kPathSeparator);
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

std::wstring GetSettingsFilePath() { return GetModuleFolder() + L"Stavel.ini"; }

std::wstring GetUserSettingsFilePath() {
    const std::wstring folder = UserSettingsFolder();
    return folder.empty() ? std::wstring() : folder + L"Stavel.ini";
}

std::wstring IniGetString(const std::wstring& section, const std::wstring& key,
                          const std::wstring& def, const std::wstring& file) {
    const Sources sources = SourcesOf(file);
    std::wstring value =
        sources.fallback.empty() ? def
                                 : plat::ProfileGetString(section, key, def, sources.fallback);
    value = plat::ProfileGetString(section, key, value, sources.first);
    if (value.size() > kMaxValueLength) {
        value.resize(kMaxValueLength);
    }
    return value;
}

int IniGetInt(const std::wstring& section, const std::wstring& key, int def,
              const std::wstring& file) {
    const Sources sources = SourcesOf(file);
    const int value =
        sources.fallback.empty() ? def : plat::ProfileGetInt(section, key, def, sources.fallback);
    return plat::ProfileGetInt(section, key, value, sources.first);
}

namespace {

// The files of a write, the per-user copy's folder made: the copy and its lock file go there.
Sources WriteSources(const std::wstring& file) {
    const Sources sources = SourcesOf(file);
    if (!sources.fallback.empty()) {
        CreateFolderChain(UserSettingsFolder());
    }
    return sources;
}

}  // namespace

IniLock::IniLock(const std::wstring& file) : m_lock(WriteSources(file).first) {}

void IniSetString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                  const std::wstring& file) {
    const Sources sources = WriteSources(file);
    plat::ProfileWriteString(section, key, value, sources.first, sources.fallback);
}

std::wstring IniGetOrStore(const std::wstring& section, const std::wstring& key,
                           const std::function<std::wstring()>& make) {
    const IniLock lock;
    std::wstring value = IniGetString(section, key, L"");
    if (value.empty()) {
        value = make();
        IniSetString(section, key, value);
    }
    return value;
}
