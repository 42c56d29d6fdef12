/*
 * Judges a downloaded version file and the upgrader it announces. CheckVersionFile finds the
 * signature line and verifies it over the bytes before it. Only then does it parse those bytes as
 * INI through ParseSigned and the decoders, checking expiry and then the version rules; the first
 * failing step names the verdict. The UpgradeOffer it fills is what CheckUpgrader later compares
 * the written upgrader with, and UpgraderTimeLimitMs sets that download's time limit.
 */
#include "update/VersionFile.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/BuildUpdate.h"
#include "base/CalendarDate.h"
#include "base/ClientVersion.h"
#include "net/DownloadTask.h"
#include "platform/text.h"
#include "update/VersionRules.h"

namespace {

constexpr std::string_view kSignatureSection = "[signature]";
constexpr std::string_view kSignatureKey = "ecdsa-p256-sha256=";
// Far more than a signed file needs; a line longer than this is not one the signer wrote.
constexpr std::size_t kMaxLineLength = 1024;
// The rate by which the upgrader's time limit grows with its size.
constexpr std::int64_t kUpgraderBytesPerSecond = 64 * 1024;

// The blanks the profile functions trim, so that the signed lines mean to the client what they
// mean to any profile reading of the file: a key behind a vertical tab is that key to both.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Blanks are stripped from both ends only; blanks inside the text stay.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Only a is folded to lower case, so b must already be lower case, as every caller's literal is.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) {
            return false;
        }
    }
    return true;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict base64 with padding; nullopt for anything else.
std::optional<std::string> DecodeBase64(std::string_view text) {
    // Four characters give three bytes, so any other length cannot be made of whole groups.
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding counts only in the last group's last two places; an '=' anywhere else fails
            // Base64Value.
            if (c == '=' && i + 4 == text.size() && j >= 2) {
                v[j] = 0;
                ++pad;
            } else if (pad > 0 || (v[j] = Base64Value(c)) < 0) {
                return std::nullopt;
            }
        }
        // "QQ==" gives 16, 16, 0, 0, so n is 0x410000; with two pads only the byte 0x41 is kept.
        const unsigned n = (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) |
                           unsigned(v[3]);
        out += static_cast<char>(n >> 16);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

// Exactly two hex digits per digest byte, in either case: "aB" is 171.
std::optional<plat::Sha256Digest> DecodeHexDigest(std::string_view text) {
    plat::Sha256Digest digest{};
    if (text.size() != digest.size() * 2) {
        return std::nullopt;
    }
    auto nibble = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                            : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = nibble(text[2 * i]);
        const int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return digest;
}

// Decimal digits only, 1 to kMaxUpgraderBytes.
std::optional<std::int64_t> ParseSize(std::string_view text) {
    // The leading-zero test rules out "0" and padded forms. Twelve digits at most keep the loop
    // far from int64 overflow before the range check.
    if (text.empty() || text.size() > 12 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    if (value > kMaxUpgraderBytes) {
        return std::nullopt;
    }
    return value;
}

// These are views into the signed bytes, so they must not outlive them; an empty optional means
// the key was absent.
struct VersionFields {
    std::optional<std::string_view> current, range, size, sha256, expires;
};

// The signed bytes as an INI, line by line: false for a line too long, a line that is neither a
// section, a comment nor a key, or a key of the version section given twice.
bool ParseSigned(std::string_view text, VersionFields& fields) {
    bool inVersion = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // Advances past the newline, or to the end when the last line has none.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Measured before trimming, so blanks count towards the limit.
        if (raw.size() > kMaxLineLength) {
            return false;
        }
        const std::string_view line = Trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        // A section name is compared trimmed and without case, so "[ Version ]" opens the version
        // section and any other name closes it.
        if (line.front() == '[') {
            if (line.back() != ']') {
                return false;
            }
            inVersion = SameNoCase(Trimmed(line.substr(1, line.size() - 2)), "version");
            continue;
        }
        // Checked in every section: a line without '=' makes the whole file malformed, even where
        // its keys would be ignored.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return false;
        }
        if (!inVersion) {
            continue;
        }
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        // Keys match without regard to case; any other key in the version section is ignored.
        std::optional<std::string_view>* slot =
            SameNoCase(key, "currentversion")   ? &fields.current
            : SameNoCase(key, "upgraderange")   ? &fields.range
            : SameNoCase(key, "upgradersize")   ? &fields.size
            : SameNoCase(key, "upgradersha256") ? &fields.sha256
            : SameNoCase(key, "expires")        ? &fields.expires
                                                : nullptr;
        if (slot == nullptr) {
            continue;
        }
        if (slot->has_value()) {
            return false;  // which of two would count is a question a signed file may not raise
        }
        *slot = value;
    }
    return true;
}

}  // namespace

// "?" covers a value outside the listed enumerators.
const char* VerdictName(VersionFileVerdict verdict) {
    switch (verdict) {
        case VersionFileVerdict::kOffer: return "offer";
        case VersionFileVerdict::kTooLarge: return "too large";
        case VersionFileVerdict::kNoSignature: return "no signature";
        case VersionFileVerdict::kBadSignature: return "bad signature";
        case VersionFileVerdict::kMalformed: return "malformed";
        case VersionFileVerdict::kExpired: return "expired";
        case VersionFileVerdict::kNotNewer: return "not newer";
        case VersionFileVerdict::kOutOfRange: return "out of range";
    }
    return "?";
}

VersionFileCheck CheckVersionFile(std::string_view bytes, const VersionFileContext& context) {
    VersionFileCheck check;
    // Records the verdict and returns the check, so each early exit takes one line.
    auto verdict = [&check](VersionFileVerdict v) {
        check.verdict = v;
        return check;
    };
    // The size cap comes first, before any search or decoding.
    if (bytes.size() > static_cast<std::size_t>(kSmallTransferMaxBytes)) {
        return verdict(VersionFileVerdict::kTooLarge);
    }
    // The signature section starts a line of its own; the signed bytes are all before it.
    std::size_t start = std::string_view::npos;
    // Only an occurrence right after a newline counts: in "x=[signature]\n[signature]\n..." the
    // first one is skipped. An occurrence at offset 0 never counts, so the signed part cannot be
    // empty.
    for (std::size_t at = bytes.find(kSignatureSection); at != std::string_view::npos;
         at = bytes.find(kSignatureSection, at + 1)) {
        if (at > 0 && bytes[at - 1] == '\n') {
            start = at;
            break;
        }
    }
    if (start == std::string_view::npos) {
        return verdict(VersionFileVerdict::kNoSignature);
    }
    // The signed part ends with the newline before the section line.
    const std::string_view signedPart = bytes.substr(0, start);
    std::string_view rest = bytes.substr(start + kSignatureSection.size());
    // Then exactly one line: the signature, and nothing after it.
    if (rest.substr(0, 1) == "\r") rest.remove_prefix(1);
    if (rest.substr(0, 1) != "\n") {
        return verdict(VersionFileVerdict::kBadSignature);
    }
    rest.remove_prefix(1);
    // The key must follow at once, exact in case and without blanks.
    if (rest.substr(0, kSignatureKey.size()) != kSignatureKey) {
        return verdict(VersionFileVerdict::kBadSignature);
    }
    rest.remove_prefix(kSignatureKey.size());
    const std::size_t lineEnd = rest.find('\n');
    std::string_view encoded = rest.substr(0, lineEnd);
    // A newline, if there is one, must be the last byte: one trailing line end is allowed and
    // nothing after it.
    if (lineEnd != std::string_view::npos && lineEnd + 1 != rest.size()) {
        return verdict(VersionFileVerdict::kBadSignature);
    }
    if (!encoded.empty() && encoded.back() == '\r') encoded.remove_suffix(1);
    const auto signature = DecodeBase64(encoded);
    // The decoded length is checked before verifying, and the signed bytes are parsed only after
    // verification succeeds.
    if (!signature || signature->size() != plat::kP256SignatureSize ||
        !plat::VerifyP256Sha256(context.publicKey, signedPart, *signature)) {
        return verdict(VersionFileVerdict::kBadSignature);
    }

    VersionFields fields;
    // upgraderange may be absent; the other four keys are required.
    if (!ParseSigned(signedPart, fields) || !fields.current || !fields.size || !fields.sha256 ||
        !fields.expires) {
        return verdict(VersionFileVerdict::kMalformed);
    }
    const std::wstring current = plat::FromUtf8(std::string(*fields.current));
    // An absent range becomes empty, which IsVersionInRange takes as allowing every version.
    const std::wstring range = plat::FromUtf8(std::string(fields.range.value_or("")));
    const auto size = ParseSize(*fields.size);
    const auto sha256 = DecodeHexDigest(*fields.sha256);
    if (!IsComparableVersion(current) || !size || !sha256 || !IsCalendarDate(*fields.expires)) {
        return verdict(VersionFileVerdict::kMalformed);
    }
    // The dates are compared as strings, which orders YYYY-MM-DD dates by day: "2030-12-31" comes
    // before "2031-01-01", and the last day itself still passes.
    if (std::string(*fields.expires) < context.today) {
        return verdict(VersionFileVerdict::kExpired);
    }
    const int remote = VersionToInt(current);
    if (remote <= CLIENT_VERSION || VersionToInt(context.lastOffered) >= remote) {
        return verdict(VersionFileVerdict::kNotNewer);
    }
    if (!IsVersionInRange(range)) {
        return verdict(VersionFileVerdict::kOutOfRange);
    }
    check.offer = UpgradeOffer{current, *size, *sha256, std::string(*fields.expires)};
    return verdict(VersionFileVerdict::kOffer);
}

UpgraderVerdict CheckUpgrader(const UpgradeOffer& offer, std::int64_t size,
                              const plat::Sha256Digest& sha256) {
    // The size is compared first, so a file of the wrong length is reported as such even when its
    // hash also differs.
    if (size != offer.upgraderSize) {
        return UpgraderVerdict::kSizeDiffers;
    }
    // Not secret: a comparison that stops early tells an attacker nothing it can use.
    return sha256 == offer.upgraderSha256 ? UpgraderVerdict::kOk : UpgraderVerdict::kHashDiffers;
}


std::int64_t UpgraderTimeLimitMs(std::int64_t size) {
    const std::int64_t least = std::int64_t{build::kUpgraderSeconds} * 1000;
    // Counts whole seconds at 64 KiB each and drops the remainder: 10485760 bytes is 160 seconds,
    // or 160000 ms, which is used only when it exceeds the build's least limit.
    const std::int64_t bySize = size / kUpgraderBytesPerSecond * 1000;
    return bySize > least ? bySize : least;
}
