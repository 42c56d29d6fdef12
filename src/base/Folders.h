// The client's folders and fixed file paths. Folder texts end with the path separator.
#pragma once

#include <string>

// The user's data folder + "zu_vazez", created on first use in the process. The client starts
// programs from it, so it must be the user's alone: empty when there is no home folder or the
// folder belongs to another user or others may write to it (said once on standard error).
std::wstring GetDataFolder();
// Data folder + name, created on every call, under the same rule; empty when refused.
std::wstring GetDataSubfolder(const std::wstring& name);
// Data folder + "Upgrade"; empty when refused, and there is then no update.
std::wstring GetUpgradeFolder();
// In the upgrade folder; empty when it is refused.
std::wstring GetLastUpgradeIniPath();
std::wstring GetUpgraderPath();
std::wstring GetTempFolder();
// Where the reports' answers are written: the user's runtime folder, or a folder of the user's
// alone under the temporary folder; empty when there is neither.
std::wstring GetReportScratchFolder();

// Creates every missing level; true when the folder exists afterwards. Anything in the way,
// a file included, counts as existing.
bool CreateFolderChain(const std::wstring& path);
std::wstring EnsureTrailingBackslash(std::wstring text);
