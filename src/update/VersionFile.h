// The signed version file: read with a bounded parser, and verified before anything in it counts.
// Its layout (update-sign writes it; README "Publishing an update"):
//
//   [version]
//   currentversion=3.0.0.2          the original keys, so an older server's file still parses
//   upgraderange=
//   upgradersize=123456             the upgrader's exact size in bytes
//   upgradersha256=<64 hex digits>  and its SHA-256
//   expires=2030-12-31              the last day (UTC) the file may be acted on
//   [signature]
//   ecdsa-p256-sha256=<base64 of r || s>
//
// The signature covers every byte before the "[signature]" line, and only those bytes are read:
// nothing outside what was signed can change what the client does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/signature.h"

// The largest upgrader a version file may announce.
inline constexpr std::int64_t kMaxUpgraderBytes = std::int64_t{1} << 30;

enum class VersionFileVerdict {
    kOffer,         // verified, newer than the running and the last offered version, in range
    kTooLarge,      // more bytes than a version file may have
    kNoSignature,   // no [signature] section (an older server's file, or a stripped one)
    kBadSignature,  // a signature that is malformed or does not verify with the built-in key
    kMalformed,     // signed, but a line or a field the client needs is not as it must be
    kExpired,       // signed, but past its last day
    kNotNewer,      // signed, but not newer than the running version or the last verified offer
    kOutOfRange,    // signed and newer, but the range excludes the running version
};

const char* VerdictName(VersionFileVerdict verdict);

struct UpgradeOffer {
    std::wstring version;
    std::int64_t upgraderSize = 0;
    plat::Sha256Digest upgraderSha256{};
    std::string expires;
};

struct VersionFileCheck {
    VersionFileVerdict verdict = VersionFileVerdict::kMalformed;
    UpgradeOffer offer;  // filled for kOffer only
};

struct VersionFileContext {
    std::string_view publicKey;  // the uncompressed P-256 point
    std::string today;           // YYYY-MM-DD, UTC
    std::wstring lastOffered;    // "lastUpgradeVer": the last verified offer that was started
};

// Judges the version file's bytes: size, signature, layout, expiry, then the version rules.
VersionFileCheck CheckVersionFile(std::string_view bytes, const VersionFileContext& context);

enum class UpgraderVerdict { kOk, kSizeDiffers, kHashDiffers };

// The written upgrader against the offer it was fetched for.
UpgraderVerdict CheckUpgrader(const UpgradeOffer& offer, std::int64_t size,
                              const plat::Sha256Digest& sha256);

// How long the upgrader's download may take: the build's least limit, more for a large upgrader
// (at 64 KiB a second).
std::int64_t UpgraderTimeLimitMs(std::int64_t size);
