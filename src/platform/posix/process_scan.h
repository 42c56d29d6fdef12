// The running programs and the process's own command line as read from /proc, apart from the
// files so that tests can lay out processes of their own in a folder, and feed the parsers any
// bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat::linux_proc {

std::vector<std::wstring> ProgramNamesUnder(const std::string& procRoot);

// The program file a Windows program under Wine names as its first argument ("C:\...\wbc.exe",
// or a share "\\host\..."), from the head of its NUL-separated cmdline; empty when the first
// argument is no Windows path, or names a folder.
std::string WindowsProgramName(std::string_view arguments);

// A cmdline's NUL-separated arguments as one text, joined by spaces, the terminating NULs
// dropped: what the switches are looked for in.
std::wstring CommandLineOfArguments(std::string arguments);

}  // namespace plat::linux_proc
