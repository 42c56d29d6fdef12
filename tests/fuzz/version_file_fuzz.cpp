// Any bytes as a version file: the bounded parser and the verification answer without crashing,
// and nothing unsigned (no key can sign here: the key is a point nobody holds) is ever offered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/BuildUpdate.h"
#include "update/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VersionFileContext context;
    context.publicKey = std::string_view(reinterpret_cast<const char*>(build::kUpdatePublicKey),
                                         sizeof build::kUpdatePublicKey);
    context.today = "2026-01-01";
    const VersionFileCheck check =
        CheckVersionFile(std::string_view(reinterpret_cast<const char*>(data), size), context);
    if (check.verdict == VersionFileVerdict::kOffer) {
        std::abort();  // a forged signature
    }
    return 0;
}
