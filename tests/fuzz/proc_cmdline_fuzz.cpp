// Any /proc cmdline: the command line keeps every argument's text, in order, with nothing of
// the separators left; a Windows program under Wine is named by its file alone.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/posix/process_scan.h"
#include "platform/text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "proc_cmdline_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string arguments(reinterpret_cast<const char*>(data), size);

    const std::wstring line = plat::linux_proc::CommandLineOfArguments(arguments);
    if (line.find(L'\0') != std::wstring::npos) {
        Fail("a NUL left in the command line");
    }
    // Each argument, decoded, appears in order.
    std::size_t from = 0;
    for (std::size_t start = 0; start < arguments.size();) {
        const std::size_t end = std::min(arguments.find('\0', start), arguments.size());
        const std::wstring argument = plat::FromUtf8(arguments.substr(start, end - start));
        const std::size_t at = line.find(argument, from);
        if (at == std::wstring::npos) {
            Fail("an argument lost from the command line");
        }
        from = at + argument.size();
        start = end + 1;
    }

    // As a process scan reads it: the head of the file.
    const std::string head = arguments.substr(0, 4096);
    const std::string name = plat::linux_proc::WindowsProgramName(head);
    const std::string first = head.substr(0, head.find('\0'));
    if (!name.empty()) {
        if (name.find_first_of("\\/") != std::string::npos || name.find('\0') != std::string::npos) {
            Fail("a program name that still holds a folder");
        }
        if (first.size() < name.size() ||
            first.compare(first.size() - name.size(), name.size(), name) != 0) {
            Fail("a program name that is not the end of the first argument");
        }
    }
    return 0;
}
