// Signed updates on the Windows backend: CNG verifies what OpenSSL signed (the fixtures below were
// made with `openssl dgst -sha256 -sign tests/keys/<key>.key`, the DER signature cut to r || s),
// BCryptHash finds a tampered upgrader, and the verified upgrader is started with exactly " /S".
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ClientProgram.h"
#include "platform/processes.h"
#include "platform/signature.h"
#include "update/VersionFile.h"

namespace {

// Turns each pair of hex digits into one byte, left to right, so "4d5a" gives the two bytes 0x4d
// 0x5a. The loop runs only while a whole pair remains, so an odd last digit is dropped and an
// empty string gives no bytes.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

const std::string kTestKey = FromHex(
    "04e0c8ff5f3cc2729841849194623b5440d9d46330fef6666f97b0bcc868cb42e939acf2301ac26f58b3e5c7abab"
    "479673044d68df66dd93ae5832b122970c96fe");
// Both keys are 65 bytes long. The cases below replace the first byte with 0x02, flip byte 64, or
// cut the key to 64 bytes to make keys the check must refuse.
const std::string kOtherKey = FromHex(
    "047a282d5fb34ca22768e8137499d447ac51fbb242df665a7e998c872317f0c861a5d0ffdfb8e10c644143856e5b"
    "f7904738fd9e3e63f38d8dbb4db5dd78c51db0");
const std::string kMessage = "iconAnimate upgrade 3.0.0.2\n";
// kMessage signed with the test key.
const std::string kSignature = FromHex(
    "b4d1a48bcff3a0d887b0a44a7de342e945ce9b9a3039f43fad820046016e702ce1981099e6a7c9fcd4ad6432739739"
    "db3282bbb6c6bad5608c5fb48ba4e4eed5");
// kMessage signed with the other key.
const std::string kOtherSignature = FromHex(
    "7d451a2de202bd2ec5aa5580db20675b79f48e882ad3935afd85c7f675ab61e67096a1c210de6fff23e5614e8f85d0"
    "226659100a34b6d2c510c43f12b58da5f8");
// The P-256 group order: an s of it is out of range though it fits 32 bytes.
const std::string kOrder =
    FromHex("ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551");

// Takes a copy and toggles the lowest bit of the byte at `at`, so the result differs from the
// input in one bit only; for example 'M' (0x4d) becomes 'L' (0x4c). `at` must be below the size.
std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

// The signatures are 64 bytes, r then s, so flipping byte 5 changes r and flipping byte 40 changes
// s. "s the group order" keeps the first 32 bytes (r) and puts kOrder in place of s.
TEST(Win32Signature, VerifiesOnlyTheTestKeysOwnSignatureOfTheMessage) {
    struct Case {
        const char* what;
        std::string key;
        std::string message;
        std::string signature;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"good", kTestKey, kMessage, kSignature, true},
        {"bad: r changed", kTestKey, kMessage, Flipped(kSignature, 5), false},
        {"bad: s changed", kTestKey, kMessage, Flipped(kSignature, 40), false},
        {"message changed", kTestKey, Flipped(kMessage, 0), kSignature, false},
        {"empty message", kTestKey, "", kSignature, false},
        {"the other key's signature", kTestKey, kMessage, kOtherSignature, false},
        {"checked with the other key", kOtherKey, kMessage, kSignature, false},
        {"the other key, its own signature", kOtherKey, kMessage, kOtherSignature, true},
        {"point off the curve", Flipped(kTestKey, 64), kMessage, kSignature, false},
        {"compressed point marker", "\x02" + kTestKey.substr(1), kMessage, kSignature, false},
        {"key one byte short", kTestKey.substr(0, 64), kMessage, kSignature, false},
        {"signature one byte short", kTestKey, kMessage, kSignature.substr(0, 63), false},
        {"signature one byte long", kTestKey, kMessage, kSignature + std::string(1, '\0'), false},
        {"r and s zero", kTestKey, kMessage, std::string(64, '\0'), false},
        {"s the group order", kTestKey, kMessage, kSignature.substr(0, 32) + kOrder, false},
    };
    // EXPECT rather than ASSERT, so every case runs and each failure is named by its `what`.
    for (const Case& c : cases) {
        EXPECT_EQ(plat::VerifyP256Sha256(c.key, c.message, c.signature), c.valid) << c.what;
    }
}

// The pieces include an empty one, and a million 'a' fed as two halves of 500000, so the digest
// must not depend on how the input is split.
TEST(Win32Signature, Sha256InPiecesMatchesTheKnownDigestsAndEndsAtFinish) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        const char* hex;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc in pieces", {"a", "", "bc"},
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"a million a", {std::string(500000, 'a'), std::string(500000, 'a')},
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        plat::Sha256 hash;
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(hash.Update(piece.data(), piece.size())) << c.what;
        }
        plat::Sha256Digest digest{};
        ASSERT_TRUE(hash.Finish(digest)) << c.what;
        EXPECT_EQ(std::string(digest.begin(), digest.end()), FromHex(c.hex)) << c.what;
        // Once Finish has run, the hash refuses both further input and a second Finish, returning
        // false.
        EXPECT_FALSE(hash.Update("x", 1)) << c.what << ": updated after Finish";
        EXPECT_FALSE(hash.Finish(digest)) << c.what << ": finished twice";
    }
}

// A version file as the signer writes it, for a 17-byte upgrader.
const std::string kUpgrader = "MZ test upgrader\n";
// upgradersize=17 is kUpgrader's length: "MZ test upgrader" is 16 characters, plus the newline.
const std::string kSection =
    "[version]\ncurrentversion=3.0.0.2\nupgraderange=\nupgradersize=17\n"
    "upgradersha256=5b58dfb82d855ace7f52e4bcb1f0c16ba03e43c245480d0a3fbee0d840948d2a\n"
    "expires=2099-12-31\n";
// The two signed files differ only in the base64 value appended in the [signature] section after
// kSection.
std::string SignedFile(const std::string& base64) {
    return kSection + "[signature]\necdsa-p256-sha256=" + base64 + "\n";
}
const std::string kSignedByTestKey =
    SignedFile("eGk3+bwVda8Cly3f4yPZ31Y6I+Rd4qpV0muDt+PaTmcydw8HUDaumX6Wosh8r0QGZyxmhSFfPA6uXgCMHoqbmw==");
const std::string kSignedByOtherKey =
    SignedFile("YpQGJVwBmImgttdZ+cT43nC5R6hYXKV4AcVS7mLWkxfRIGM///DRLqQpada/3B/A5C9AXp9HhyhA6Ai9TtHooA==");

// Uses EXPECT_TRUE because ASSERT cannot be used in a function that returns a value; on failure
// the digest stays zeroed and the caller's comparison fails.
plat::Sha256Digest DigestOf(const std::string& bytes) {
    plat::Sha256 hash;
    plat::Sha256Digest digest{};
    EXPECT_TRUE(hash.Update(bytes.data(), bytes.size()) && hash.Finish(digest));
    return digest;
}

// context.today is fixed so that the verdict on the expires line does not depend on the clock of
// the test run.
TEST(Win32Signature, VersionFileAndUpgraderFailClosedAsOnLinux) {
    using V = VersionFileVerdict;
    VersionFileContext context;
    context.publicKey = kTestKey;
    context.today = "2026-06-01";
    struct FileCase {
        const char* what;
        std::string bytes;
        V verdict;
    };
    std::string changed = kSignedByTestKey;
    changed.replace(changed.find("3.0.0.2"), 7, "3.0.0.9");
    const std::vector<FileCase> files = {
        {"signed by the test key", kSignedByTestKey, V::kOffer},
        {"signed by another key", kSignedByOtherKey, V::kBadSignature},
        {"version changed after signing", changed, V::kBadSignature},
        {"signature stripped", kSection, V::kNoSignature},
    };
    // Only the case whose verdict is kOffer fills `offer`, and the ASSERT on its version stops the
    // upgrader checks from running against an empty offer.
    UpgradeOffer offer;
    for (const FileCase& c : files) {
        const VersionFileCheck check = CheckVersionFile(c.bytes, context);
        // Compares verdict names rather than enum values, so a failure prints readable words.
        EXPECT_EQ(VerdictName(check.verdict), std::string(VerdictName(c.verdict))) << c.what;
        if (check.verdict == V::kOffer) {
            offer = check.offer;
        }
    }
    ASSERT_EQ(offer.version, L"3.0.0.2");

    struct UpgraderCase {
        const char* what;
        std::string bytes;
        UpgraderVerdict verdict;
    };
    // The one-byte-longer upgrader also has a different hash, yet the expected verdict is
    // kSizeDiffers.
    const std::vector<UpgraderCase> upgraders = {
        {"as signed", kUpgrader, UpgraderVerdict::kOk},
        {"tampered, same size", Flipped(kUpgrader, 3), UpgraderVerdict::kHashDiffers},
        {"one byte longer", kUpgrader + "x", UpgraderVerdict::kSizeDiffers},
    };
    for (const UpgraderCase& c : upgraders) {
        EXPECT_EQ(CheckUpgrader(offer, static_cast<std::int64_t>(c.bytes.size()), DigestOf(c.bytes)),
                  c.verdict)
            << c.what;
    }
}

// What the probe wrote: its command line as it received it, UTF-8.
std::string WaitForProbe(const std::wstring& path) {
    // Polls up to 600 times, 50 ms apart (about 30 s). A read counts only when it ends in a
    // newline, so a file the probe is still writing is read again on the next pass. The newline is
    // removed before the text is returned.
    for (int i = 0; i < 600; ++i) {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A text no case expects, so a silent probe fails the comparison with a readable message.
    return "(the probe wrote nothing)";
}

TEST(Win32StartProgram, GivesTheArgumentsAloneAsTheCommandLine) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring probe = win32_testing::WindowsPath(VELKORA_COMMAND_LINE_PROBE);
    struct Case {
        const char* what;
        std::vector<std::wstring> arguments;
        std::string commandLine;
    };
    const std::vector<Case> cases = {
        {"the upgrader's silent switch", {L"/S"}, " /S"},
        {"a space, a quote, trailing backslashes",
         {L"a b", L"x\"y", L"end\\", L"c d\\"},
         " \"a b\" \"x\\\"y\" end\\ \"c d\\\\\""},
        {"an empty argument", {L""}, " \"\""},
    };
    for (const Case& c : cases) {
        // The output path includes this process's id and reaches the probe through
        // VELKORA_PROBE_OUT.
        const std::wstring out =
            std::wstring(temp) + L"velkora-probe-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
        // Deleting the file beforehand keeps the previous case's output from being read as this
        // one's.
        DeleteFileW(out.c_str());
        ASSERT_TRUE(SetEnvironmentVariableW(L"VELKORA_PROBE_OUT", out.c_str()));
        ASSERT_TRUE(plat::StartProgram(probe, c.arguments)) << c.what;
        EXPECT_EQ(WaitForProbe(out), c.commandLine) << c.what;
        DeleteFileW(out.c_str());
    }
    // A program that does not exist makes StartProgram return false.
    EXPECT_FALSE(plat::StartProgram(std::wstring(temp) + L"no-such-program.exe", {L"/S"}));
}

}  // namespace
