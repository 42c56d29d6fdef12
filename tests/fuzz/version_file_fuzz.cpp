// Any bytes as a version file: the bounded parser and the verification answer without crashing,
// and an offer (only from bytes the test key signed, as a seed may be) always carries what an
// offer must: a comparable version newer than the running one, a size within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/BuildUpdate.h"
#include "base/ClientVersion.h"
#include "update/VersionFile.h"
#include "update/VersionRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VersionFileContext context;
    context.publicKey = std::string_view(reinterpret_cast<const char*>(build::kUpdatePublicKey),
                                         sizeof build::kUpdatePublicKey);
    context.today = "2026-01-01";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const VersionFileCheck check = CheckVersionFile(bytes, context);
    if (check.verdict == VersionFileVerdict::kOffer &&
        (bytes.find("\n[signature]") == std::string_view::npos ||
         !IsComparableVersion(check.offer.version) ||
         VersionToInt(check.offer.version) <= CLIENT_VERSION || check.offer.upgraderSize <= 0 ||
         check.offer.upgraderSize > kMaxUpgraderBytes || check.offer.expires < context.today)) {
        std::abort();
    }
    return 0;
}
