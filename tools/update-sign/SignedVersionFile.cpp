/*
 * Builds and signs the update version file: SigningKey wraps an OpenSSL P-256 key behind a shared
 * handle, so every copy of a key uses one EVP_PKEY, which is freed with the last copy.
 * VersionSection checks each field and renders the [version] text. SignedVersionFile signs exactly
 * those bytes and appends the base64 signature as a [signature] section. The helpers hash,
 * hex-encode and base64-encode through OpenSSL, and each failure surfaces as std::runtime_error
 * carrying a message for the user.
 */
#include "SignedVersionFile.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace update_sign {

// Owns the OpenSSL key behind SigningKey's shared_ptr; EVP_PKEY_free accepts the null left when
// generation or loading fails, so the destructor needs no check.
struct SigningKey::Pkey {
    EVP_PKEY* key = nullptr;
    ~Pkey() { EVP_PKEY_free(key); }
};

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Two lowercase hex digits per byte, high nibble first: 0xA3 becomes "a3", and 32 digest bytes
// become 64 characters.
std::string Hex(const unsigned char* bytes, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

SigningKey SigningKey::Generate() {
    auto pkey = std::make_shared<Pkey>();
    pkey->key = EVP_EC_gen("P-256");
    if (pkey->key == nullptr) {
        throw std::runtime_error("cannot generate a P-256 key");
    }
    return SigningKey(pkey);
}

// Accepts only an EC key on P-256, which OpenSSL names prime256v1; a valid PEM key on another
// curve or of another type throws.
SigningKey SigningKey::Load(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        throw std::runtime_error("cannot open the private key '" + path + "'");
    }
    auto pkey = std::make_shared<Pkey>();
    pkey->key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (pkey->key == nullptr || EVP_PKEY_get_base_id(pkey->key) != EVP_PKEY_EC) {
        throw std::runtime_error("'" + path + "' is not a PEM EC private key");
    }
    char group[64] = {};
    std::size_t length = 0;
    if (EVP_PKEY_get_utf8_string_param(pkey->key, "group", group, sizeof group, &length) != 1 ||
        std::string(group) != "prime256v1") {
        throw std::runtime_error("'" + path + "' is not a P-256 key");
    }
    return SigningKey(pkey);
}

void SigningKey::SavePrivate(const std::string& path) const {
    // O_EXCL fails when the path exists and O_NOFOLLOW when it is a symbolic link, and mode 0600
    // is applied at creation, so the key is never more than owner-readable.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create '" + path + "' (it must not exist yet)");
    }
    // Once fdopen succeeds the FILE owns the descriptor, so only this failure path closes fd
    // directly.
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        throw std::runtime_error("cannot write '" + path + "'");
    }
    const bool written =
        PEM_write_PrivateKey(file, m_key->key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose runs even when writing failed, so the stream is always released, and a failed flush
    // at close also counts as a write error.
    if (std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write '" + path + "'");
    }
}

// Requires 65 bytes starting with 0x04, the uncompressed form: a prefix byte followed by the
// 32-byte X and Y coordinates.
std::string SigningKey::PublicPoint() const {
    unsigned char point[128];
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(m_key->key, "encoded-pub-key", point, sizeof point,
                                        &length) != 1 ||
        length != 65 || point[0] != 0x04) {
        throw std::runtime_error("cannot read the public key");
    }
    return std::string(reinterpret_cast<const char*>(point), length);
}

std::string SigningKey::PublicKeyLine() const {
    const std::string point = PublicPoint();
    // 65 bytes become 130 hex digits: "04" followed by 128 more.
    return "velkora-update-key ecdsa-p256 " +
           Hex(reinterpret_cast<const unsigned char*>(point.data()), point.size());
}

std::string SigningKey::Sign(std::string_view message) const {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                 EVP_MD_CTX_free);
    // The first EVP_DigestSign, with a null buffer, only reports the largest DER size; the second
    // signs into a buffer of that size and sets length to the real size.
    std::size_t length = 0;
    if (context == nullptr ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key->key) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    std::vector<unsigned char> der(length);
    if (EVP_DigestSign(context.get(), der.data(), &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    // OpenSSL returns a DER sequence of r and s whose length varies; each integer is left-padded
    // to 32 bytes to give a fixed 64-byte r || s. An r with 31 significant bytes gains one leading
    // zero byte.
    const unsigned char* next = der.data();
    std::unique_ptr<ECDSA_SIG, void (*)(ECDSA_SIG*)> sig(
        d2i_ECDSA_SIG(nullptr, &next, static_cast<long>(length)), ECDSA_SIG_free);
    unsigned char raw[64];
    if (sig == nullptr || BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), raw, 32) != 32 ||
        BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), raw + 32, 32) != 32) {
        throw std::runtime_error("cannot encode the signature");
    }
    return std::string(reinterpret_cast<const char*>(raw), sizeof raw);
}

std::string VersionSection(const VersionFileFields& fields) {
    // All checks run before any text is built. A line break, bracket or '=' in the range would end
    // the line, start a section or add a key inside the signed INI text.
    if (!IsComparableVersion(fields.version)) {
        throw std::runtime_error(
            "version '" + fields.version +
            "' is not A.B.C.D with A from 1 to 9999 and B, C, D single digits: the client "
            "compares versions with the dots removed, so any other form can compare wrongly");
    }
    if (fields.range.find_first_of("\r\n[]=") != std::string::npos) {
        throw std::runtime_error("the range may not hold line breaks, brackets or '='");
    }
    if (fields.upgraderSize == 0) {
        throw std::runtime_error("the upgrader is empty");
    }
    // kHex doubles as the allowed character set, so uppercase digits are refused.
    if (fields.upgraderSha256.size() != 64 ||
        fields.upgraderSha256.find_first_not_of(kHex) != std::string::npos) {
        throw std::runtime_error("the upgrader's SHA-256 must be 64 lowercase hex digits");
    }
    if (!IsCalendarDate(fields.expires)) {
        throw std::runtime_error("expiry '" + fields.expires + "' is not a date YYYY-MM-DD");
    }
    return "[version]\ncurrentversion=" + fields.version + "\nupgraderange=" + fields.range +
           "\nupgradersize=" + std::to_string(fields.upgraderSize) +
           "\nupgradersha256=" + fields.upgraderSha256 + "\nexpires=" + fields.expires + "\n";
}

std::string SignedVersionFile(const VersionFileFields& fields, const SigningKey& key) {
    const std::string section = VersionSection(fields);
    // The signature covers the section exactly as returned, final newline included, and the
    // [signature] header follows it directly.
    return section + "[signature]\necdsa-p256-sha256=" + Base64(key.Sign(section)) + "\n";
}

bool IsComparableVersion(std::string_view version) {
    std::vector<std::string_view> parts;
    // Splits at every dot and keeps empty parts: "3.0..1" gives four parts with an empty third,
    // and "3.0.0" gives three.
    for (std::size_t start = 0;;) {
        const std::size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() != 4 || !IsDigits(parts[0]) || parts[0].size() > 4 || parts[0][0] == '0') {
        return false;
    }
    for (std::size_t i = 1; i < 4; ++i) {
        if (parts[i].size() != 1 || !IsDigits(parts[i])) {
            return false;
        }
    }
    return true;
}

std::string UtcDate(int plusDays) {
    // Adds whole days as 86400 seconds each to the current Unix time; widening to 64 bits first
    // keeps a large day count from overflowing int.
    return UtcDateText(static_cast<std::int64_t>(std::time(nullptr)) + std::int64_t{plusDays} * 86400);
}

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    if (EVP_Digest(bytes.data(), bytes.size(), digest, nullptr, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("cannot hash");
    }
    return Hex(digest, sizeof digest);
}

std::string Base64(std::string_view bytes) {
    // Each 3 input bytes, the last group padded, become 4 characters, so 64 signature bytes need 4
    // * 22 = 88; the extra byte holds the NUL that EVP_EncodeBlock writes, and the resize drops
    // it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace update_sign
