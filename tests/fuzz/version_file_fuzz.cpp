// Any version file. Unsigned bytes never make an offer. Bytes signed with the test key pass the
// signature check, whatever they hold; an offer from them says what a profile reading of the
// signed lines says, is not made again once recorded as the last upgrade (through the settings
// file, with its 259-character cut), and any byte changed in what was signed, or anything after
// the signature's line, loses it.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "SignedVersionFile.h"
#include "base/ClientVersion.h"
#include "base/SettingsFile.h"
#include "net/DownloadTask.h"
#include "platform/common/ini_text.h"
#include "platform/text.h"
#include "update/VersionFile.h"
#include "update/VersionRules.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& file) {
    std::fprintf(stderr, "version_file_fuzz: %s\n--- file ---\n%s\n---\n", what, file.c_str());
    std::abort();
}

const update_sign::SigningKey& TestKey() {
    static const update_sign::SigningKey key = update_sign::SigningKey::Load(VELKORA_TEST_KEY_FILE);
    return key;
}

// The last-upgrade file of one run of the target, removed at its end.
const std::wstring& LastUpgradeFile() {
    static const struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("version_file_fuzz." + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    } folder;
    static const std::wstring file = plat::FromUtf8((folder.path / "LastUpgrade.ini").string());
    return file;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Hex(const plat::Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The signature line would start at the first "[signature]" that begins a line after the first.
bool HasSignatureLine(const std::string& text) {
    return text.find("\n[signature]") != std::string::npos;
}

void CheckOffer(const VersionFileCheck& check, const std::string& signedPart,
                const VersionFileContext& context, const std::string& file) {
    if (!IsComparableVersion(check.offer.version) ||
        VersionToInt(check.offer.version) <= CLIENT_VERSION || check.offer.upgraderSize <= 0 ||
        check.offer.upgraderSize > kMaxUpgraderBytes || check.offer.expires < context.today) {
        Fail("an offer outside the rules", file);
    }
    auto field = [&](const wchar_t* key) {
        return plat::ini::FindValue(signedPart, L"version", key).value_or("");
    };
    const std::string current = field(L"currentversion");
    if (current != plat::ToUtf8(check.offer.version) ||
        field(L"upgradersize") != std::to_string(check.offer.upgraderSize) ||
        Lower(field(L"upgradersha256")) != Hex(check.offer.upgraderSha256) ||
        field(L"expires") != check.offer.expires ||
        !ShouldOfferUpgrade(plat::FromUtf8(current), plat::FromUtf8(field(L"upgraderange")),
                            context.lastOffered)) {
        Fail("an offer that a profile reading of the signed lines does not make", file);
    }

    // Recorded as the upgrade last started, as the client records it, it is not offered again.
    IniSetString(L"version", L"lastUpgradeVer", check.offer.version, LastUpgradeFile());
    VersionFileContext after = context;
    after.lastOffered = IniGetString(L"version", L"lastUpgradeVer", L"", LastUpgradeFile());
    if (CheckVersionFile(file, after).verdict != VersionFileVerdict::kNotNewer) {
        Fail("an offer made again after its upgrade was started", file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool sign = input.ConsumeBool();
    VersionFileContext context;
    const std::string publicKey = TestKey().PublicPoint();
    context.publicKey = publicKey;
    context.today = "2026-01-01";
    context.lastOffered = plat::FromUtf8(input.ConsumeRandomLengthString(16));

    if (!sign) {
        const std::string file = input.ConsumeRemainingBytesAsString();
        const VersionFileCheck check = CheckVersionFile(file, context);
        if (check.verdict == VersionFileVerdict::kOffer) {
            // Only a file the test key signed (a seed may be one) can offer.
            const std::size_t start = file.find("\n[signature]");
            if (start == std::string::npos) {
                Fail("an offer without a signature", file);
            }
            CheckOffer(check, file.substr(0, start + 1), context, file);
        }
        return 0;
    }

    const std::size_t flipAt = input.ConsumeIntegral<std::size_t>();
    const std::uint8_t flipBits = input.ConsumeIntegral<std::uint8_t>();
    const std::string tail = input.ConsumeRandomLengthString(16);
    std::string signedPart = input.ConsumeRemainingBytesAsString();
    if (signedPart.empty() || signedPart.back() != '\n') {
        signedPart += '\n';
    }
    const std::string file = signedPart + "[signature]\necdsa-p256-sha256=" +
                             update_sign::Base64(TestKey().Sign(signedPart)) + "\n";
    const bool tooLarge = file.size() > static_cast<std::size_t>(kSmallTransferMaxBytes);
    const VersionFileCheck check = CheckVersionFile(file, context);
    if (!tooLarge && !HasSignatureLine(signedPart) &&
        (check.verdict == VersionFileVerdict::kNoSignature ||
         check.verdict == VersionFileVerdict::kBadSignature)) {
        Fail("a correctly signed file refused for its signature", file);
    }
    if (check.verdict == VersionFileVerdict::kOffer) {
        CheckOffer(check, signedPart, context, file);
    }
    if (check.verdict == VersionFileVerdict::kTooLarge || HasSignatureLine(signedPart)) {
        return 0;
    }

    std::string changed = file;
    changed[flipAt % signedPart.size()] ^= static_cast<char>(flipBits == 0 ? 1 : flipBits);
    const VersionFileVerdict afterChange = CheckVersionFile(changed, context).verdict;
    if (afterChange != VersionFileVerdict::kBadSignature &&
        afterChange != VersionFileVerdict::kNoSignature) {
        Fail("a signed byte changed and still verified", changed);
    }
    if (!tail.empty() && CheckVersionFile(file + tail, context).verdict !=
                             VersionFileVerdict::kBadSignature) {
        Fail("bytes after the signature's line accepted", file + tail);
    }
    return 0;
}
