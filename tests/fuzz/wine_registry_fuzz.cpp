// Any hive file, up to 320 KiB with lines far past the head the reader keeps: looking keys up
// never fails, a key line that follows whatever came before is always found, and a file
// without any "[" holds no key.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/posix/wine_registry.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "wine_registry_fuzz: %s\n", what);
    std::abort();
}

bool HasKey(const std::string& hive) {
    std::istringstream stream(hive);
    return plat::wine::HiveHasAnyKey(stream, {L"SOFTWARE\\Sicent\\wx2004Clt", L"Software\\杭州"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // A few bytes stand for a long hive: a piece repeated, so that lines reach past 64 KiB.
    const std::size_t repeats = input.ConsumeIntegralInRange<std::size_t>(1, 20000);
    const std::string piece = input.ConsumeRandomLengthString(64);
    std::string hive = input.ConsumeRemainingBytesAsString();
    if (piece.size() * repeats <= 320 * 1024) {
        std::string body;
        body.reserve(piece.size() * repeats + hive.size());
        for (std::size_t i = 0; i < repeats; ++i) {
            body += piece;
        }
        hive.insert(hive.size() / 2, body);
    }

    const bool found = HasKey(hive);
    if (found && hive.find('[') == std::string::npos) {
        Fail("a key found in a file without any key line");
    }
    if (!HasKey(hive + "\n[Software\\\\Sicent\\\\wx2004Clt\\\\Config] 1700000000\n")) {
        Fail("a saved key after other lines not found");
    }
    if (!HasKey(hive + "\r\n[Software\\\\\\x676d\\x5dde] 1\r\n")) {
        Fail("a saved key in escapes after other lines not found");
    }
    return 0;
}
