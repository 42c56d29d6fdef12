// What a publisher's signing needs, shared by update-sign and the platform stand-in: keys,
// the version file's text and its signature. Errors are std::runtime_error with a message for
// the user.
//
// A signed version file is the original INI with the upgrader's size, SHA-256 and an expiry date
// added, followed by a [signature] section whose one line signs every byte before it:
//
//   [version]
//   currentversion=3.0.0.2
//   upgraderange=
//   upgradersize=123456
//   upgradersha256=<64 lowercase hex digits>
//   expires=2030-12-31
//   [signature]
//   ecdsa-p256-sha256=<base64 of r || s, 64 bytes>
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/CalendarDate.h"

namespace update_sign {

// An ECDSA P-256 key pair (or a private key read from a file).
class SigningKey {
public:
    static SigningKey Generate();
    // A PKCS#8 PEM private key as SavePrivate writes it.
    static SigningKey Load(const std::string& path);

    // PKCS#8 PEM, readable by its owner only; refuses to replace an existing file.
    void SavePrivate(const std::string& path) const;
    // The public key file's one line: "velkora-update-key ecdsa-p256 04<128 hex digits>".
    std::string PublicKeyLine() const;
    // The uncompressed point, 65 bytes.
    std::string PublicPoint() const;
    // r || s, 64 bytes, over SHA-256 of message.
    std::string Sign(std::string_view message) const;

private:
    struct Pkey;
    explicit SigningKey(std::shared_ptr<Pkey> key) : m_key(std::move(key)) {}
    std::shared_ptr<Pkey> m_key;
};

struct VersionFileFields {
    std::string version;  // A.B.C.D, see IsComparableVersion
    std::string range;    // the upgraderange key, may be empty
    std::uint64_t upgraderSize = 0;
    std::string upgraderSha256;  // 64 lowercase hex digits
    std::string expires;         // YYYY-MM-DD, the last day the file is valid (UTC)
};

// The [version] section: the bytes the signature covers. Throws when a field is unfit.
std::string VersionSection(const VersionFileFields& fields);
// The section followed by its signature.
std::string SignedVersionFile(const VersionFileFields& fields, const SigningKey& key);

// Four dotted parts that the client's rule (dots removed, one number) orders as their parts do:
// the first 1 to 9999 without a leading zero, the other three a single digit each. "3.0.0.10"
// fails: joined it reads 30010, above "3.0.1.0" (3010).
bool IsComparableVersion(std::string_view version);
// Today (UTC) plus days, as YYYY-MM-DD.
std::string UtcDate(int plusDays = 0);

std::string Sha256Hex(std::string_view bytes);
std::string Base64(std::string_view bytes);

}  // namespace update_sign
