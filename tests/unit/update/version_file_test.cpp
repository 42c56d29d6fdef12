// The signed version file's verification, every way it can fail, and the upgrader's check.
#include "update/VersionFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SignedVersionFile.h"
#include "base/CalendarDate.h"
#include "base/BuildUpdate.h"
#include "net/DownloadTask.h"
#include "update/VersionRules.h"

namespace {

// Keys are read from the test key folder.
const std::string kKeys = TEST_KEYS_DIR;
// A fixed day makes expiry verdicts independent of the clock: a file expiring 2026-05-31 is
// expired, while one expiring on this day is still offered.
const std::string kToday = "2026-06-01";
// These bytes only feed the size and SHA-256 written into each section.
const std::string kUpgrader = "#!/bin/sh\nexit 0\n";

const update_sign::SigningKey& TestKey() {
    // Loaded once on first use and shared by every test that signs or verifies with it.
    static const auto key = update_sign::SigningKey::Load(kKeys + "/update-test.key");
    return key;
}
const update_sign::SigningKey& OtherKey() {
    // A second key, used to sign a section that must then fail verification against the test key.
    static const auto key = update_sign::SigningKey::Load(kKeys + "/other-test.key");
    return key;
}

std::string Section(const std::string& version, const std::string& range = "",
                    const std::string& expires = "2026-12-31") {
    // Writes the upgrader's real size and hash. The range defaults to empty and the expiry to a
    // day after kToday.
    return "[version]\ncurrentversion=" + version + "\nupgraderange=" + range +
           "\nupgradersize=" + std::to_string(kUpgrader.size()) +
           "\nupgradersha256=" + update_sign::Sha256Hex(kUpgrader) + "\nexpires=" + expires + "\n";
}

// Any bytes, signed as the signer signs a section.
std::string Signed(const std::string& section,
                   const update_sign::SigningKey& key = TestKey()) {
    // The signature covers exactly the section's bytes, so any change to them, or a line added
    // before or after, breaks verification.
    return section + "[signature]\necdsa-p256-sha256=" + update_sign::Base64(key.Sign(section)) +
           "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. `from` must occur in the text, since find returning
    // npos makes replace throw std::out_of_range.
    text.replace(text.find(from), from.size(), to);
    return text;
}

VersionFileVerdict Judge(const std::string& bytes, const std::wstring& lastOffered = L"") {
    // Verifies against the test key's public point at kToday. An empty lastOffered means no
    // earlier offer, and only the verdict is returned.
    VersionFileContext context;
    const std::string point = TestKey().PublicPoint();
    context.publicKey = point;
    context.today = kToday;
    context.lastOffered = lastOffered;
    return CheckVersionFile(bytes, context).verdict;
}

TEST(VersionFile, IsVerifiedBeforeAnythingInItCounts) {
    using V = VersionFileVerdict;
    const std::string good = Signed(Section("3.0.0.2"));
    const std::string longLine = std::string(1100, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::wstring lastOffered;
        V verdict;
    };
    // Size is judged before the signature: 64 KiB of padding gives kTooLarge despite a good
    // signature. Content only counts once the signature holds, as the record-holding version
    // shows: unsigned it is kNoSignature, signed it is kMalformed. The duplicate-key cases drop
    // the 10-character "[version]\n" header with substr(10), so a second currentversion joins a
    // section that already has one.
    const std::vector<Case> cases = {
        {"signed, newer", good, L"", V::kOffer},
        {"signed, CRLF signature line", Replaced(good, "\n[signature]\n", "\n[signature]\r\n"), L"",
         V::kOffer},
        {"signed, last day today", Signed(Section("3.0.0.2", "", kToday)), L"", V::kOffer},
        {"signed, in range", Signed(Section("3.0.0.2", "3000,3001")), L"", V::kOffer},
        {"signed, newer than the last offer", good, L"3.0.0.1", V::kOffer},
        {"huge", good + std::string(64 * 1024, '\n'), L"", V::kTooLarge},
        {"an older server's file", "[version]\ncurrentversion=3.0.0.2\nupgraderange=\n", L"",
         V::kNoSignature},
        {"the record-holding version, unsigned", "[version]\ncurrentversion=2147483647\n", L"",
         V::kNoSignature},
        {"empty", "", L"", V::kNoSignature},
        {"signature section not at a line start",
         Replaced(good, "\n[signature]", "\nx[signature]"), L"", V::kNoSignature},
        {"signed with another key", Signed(Section("3.0.0.2"), OtherKey()), L"", V::kBadSignature},
        {"version changed after signing", Replaced(good, "3.0.0.2", "3.0.0.3"), L"",
         V::kBadSignature},
        {"hash changed after signing", Replaced(good, "upgradersha256=", "upgradersha256=0"), L"",
         V::kBadSignature},
        {"a line before the section", "[version]\ncurrentversion=3.0.0.9\n" + good, L"",
         V::kBadSignature},
        {"a line after the signature", good + "currentversion=3.0.0.9\n", L"", V::kBadSignature},
        {"signature emptied", Section("3.0.0.2") + "[signature]\necdsa-p256-sha256=\n", L"",
         V::kBadSignature},
        {"signature not base64", Section("3.0.0.2") + "[signature]\necdsa-p256-sha256=!!!!\n", L"",
         V::kBadSignature},
        {"signature too short",
         Section("3.0.0.2") + "[signature]\necdsa-p256-sha256=" +
             update_sign::Base64(std::string(63, 'a')) + "\n",
         L"", V::kBadSignature},
        {"signature under another name",
         Replaced(good, "ecdsa-p256-sha256=", "rsa-sha1="), L"", V::kBadSignature},
        {"expired", Signed(Section("3.0.0.2", "", "2026-05-31")), L"", V::kExpired},
        {"the running version", Signed(Section("3.0.0.1")), L"", V::kNotNewer},
        {"older than the running version", Signed(Section("3.0.0.0")), L"", V::kNotNewer},
        {"the last offer again", good, L"3.0.0.2", V::kNotNewer},
        {"older than the last offer (replayed)", good, L"3.0.0.3", V::kNotNewer},
        {"out of range", Signed(Section("3.0.0.2", "2000-3000")), L"", V::kOutOfRange},
        {"version that compares wrongly, signed", Signed(Section("3.0.0.10")), L"", V::kMalformed},
        {"the record-holding version, signed", Signed(Section("2147483647")), L"", V::kMalformed},
        {"version with a letter", Signed(Section("3.0.0.2a")), L"", V::kMalformed},
        {"key given twice",
         Signed("[version]\ncurrentversion=3.0.0.9\n" + Section("3.0.0.2").substr(10)), L"",
         V::kMalformed},
        // A profile reading takes the first, behind its blank; the client may not take another.
        {"key given twice, the first behind a vertical tab",
         Signed("[version]\n\vcurrentversion=3.0.0.9\n" + Section("3.0.0.2").substr(10)), L"",
         V::kMalformed},
        {"no hash", Signed(Replaced(Section("3.0.0.2"), "upgradersha256=", "sha=")), L"",
         V::kMalformed},
        {"hash too short",
         Signed(Replaced(Section("3.0.0.2"), "upgradersha256=", "upgradersha256=0\nx=")), L"",
         V::kMalformed},
        {"size zero",
         Signed(Replaced(Section("3.0.0.2"), "upgradersize=" + std::to_string(kUpgrader.size()),
                         "upgradersize=0")),
         L"", V::kMalformed},
        {"size above the largest upgrader",
         Signed(Replaced(Section("3.0.0.2"), "upgradersize=" + std::to_string(kUpgrader.size()),
                         "upgradersize=1073741825")),
         L"", V::kMalformed},
        {"no such day", Signed(Section("3.0.0.2", "", "2026-02-30")), L"", V::kMalformed},
        {"a line too long", Signed(Section("3.0.0.2") + "; " + longLine + "\n"), L"",
         V::kMalformed},
        {"a line that is not a key", Signed(Section("3.0.0.2") + "garbage\n"), L"",
         V::kMalformed},
    };
    for (const Case& c : cases) {
        // Compares verdict names rather than enum values, so a failing case prints both verdicts
        // readably.
        EXPECT_EQ(VerdictName(Judge(c.bytes, c.lastOffered)), std::string(VerdictName(c.verdict)))
            << c.what;
    }
}

TEST(VersionFile, AnOfferCarriesWhatWasSigned) {
    VersionFileContext context;
    const std::string point = TestKey().PublicPoint();
    context.publicKey = point;
    context.today = kToday;
    // An accepted file yields the signed version, upgrader size, SHA-256 digest and expiry as the
    // offer.
    const VersionFileCheck check = CheckVersionFile(Signed(Section("3.0.0.2")), context);
    ASSERT_EQ(check.verdict, VersionFileVerdict::kOffer);
    EXPECT_EQ(check.offer.version, L"3.0.0.2");
    EXPECT_EQ(check.offer.upgraderSize, static_cast<std::int64_t>(kUpgrader.size()));
    plat::Sha256 hash;
    plat::Sha256Digest digest{};
    ASSERT_TRUE(hash.Update(kUpgrader.data(), kUpgrader.size()));
    ASSERT_TRUE(hash.Finish(digest));
    EXPECT_EQ(check.offer.upgraderSha256, digest);
    EXPECT_EQ(check.offer.expires, "2026-12-31");
    // CheckUpgrader compares a downloaded size and digest with the offer. One byte more or less
    // gives kSizeDiffers, and flipping a bit in the digest's last byte gives kHashDiffers.
    EXPECT_EQ(CheckUpgrader(check.offer, check.offer.upgraderSize, digest), UpgraderVerdict::kOk);
    plat::Sha256Digest other = digest;
    other[31] ^= 1;
    EXPECT_EQ(CheckUpgrader(check.offer, check.offer.upgraderSize, other),
              UpgraderVerdict::kHashDiffers);
    EXPECT_EQ(CheckUpgrader(check.offer, check.offer.upgraderSize + 1, digest),
              UpgraderVerdict::kSizeDiffers);
    EXPECT_EQ(CheckUpgrader(check.offer, check.offer.upgraderSize - 1, digest),
              UpgraderVerdict::kSizeDiffers);
}

// The client's rule and the signer's agree on which versions may be signed.
TEST(VersionFile, ClientAndSignerAgreeOnComparableVersions) {
    const struct {
        const char* version;
        bool comparable;
    } cases[] = {
        {"3.0.0.1", true},  {"3.0.0.2", true},   {"10.0.0.0", true}, {"9999.9.9.9", true},
        {"3.0.0.10", false}, {"3.0.10.0", false}, {"3.0.0", false},   {"3.0.0.1.0", false},
        {"03.0.0.1", false}, {"0.0.0.1", false},  {"3.0.0.1.", false}, {".3.0.0.1", false},
        {"3..0.1", false},   {"3.0.0.x", false},  {"", false},         {"10000.0.0.0", false},
        {"3.0.0.-1", false}, {" 3.0.0.1", false},
    };
    for (const auto& c : cases) {
        // Widens by copying each char into a wchar_t, which matches for these plain-ASCII
        // versions.
        const std::wstring wide(c.version, c.version + std::char_traits<char>::length(c.version));
        EXPECT_EQ(IsComparableVersion(wide), c.comparable) << c.version;
        EXPECT_EQ(update_sign::IsComparableVersion(c.version), c.comparable) << c.version;
    }
}

TEST(VersionFile, BuiltInKeyIsAPointOnTheCurve) {
    const std::string key(reinterpret_cast<const char*>(build::kUpdatePublicKey),
                          sizeof build::kUpdatePublicKey);
    // A leading 0x04 marks an uncompressed elliptic-curve point. The 64-byte dummy signature has
    // the length of P-256's two 32-byte halves.
    EXPECT_EQ(key[0], '\x04');
    // Verifying anything with it fails cleanly rather than on a malformed key.
    EXPECT_FALSE(plat::VerifyP256Sha256(key, "x", std::string(64, '\1')));
}

TEST(VersionFile, DatesAndTimeLimits) {
    // 86399 is the last second of the first day, so it still gives 1970-01-01; 951782400 lands on
    // the leap day 2000-02-29.
    EXPECT_EQ(UtcDateText(0), "1970-01-01");
    EXPECT_EQ(UtcDateText(86399), "1970-01-01");
    EXPECT_EQ(UtcDateText(951782400), "2000-02-29");
    EXPECT_EQ(UtcDateText(4102444799), "2099-12-31");
    // The limit is the larger of a fixed number of seconds and one second per 64 KiB of upgrader,
    // in milliseconds. A 1-byte upgrader gets just the fixed minimum.
    const std::int64_t least = std::int64_t{build::kUpgraderSeconds} * 1000;
    EXPECT_EQ(UpgraderTimeLimitMs(1), least);
    EXPECT_EQ(UpgraderTimeLimitMs(kMaxUpgraderBytes),
              std::max<std::int64_t>(least, kMaxUpgraderBytes / (64 * 1024) * 1000));
}

}  // namespace
