// Hashing and signature verification for signed updates: SHA-256, and ECDSA on the NIST P-256
// curve over SHA-256, the one signature both OpenSSL's libcrypto and Windows' CNG
// (BCryptVerifySignature) verify, so that no build carries cryptography of its own.
//
// The formats are the ones CNG takes as they are: a public key is the uncompressed curve point
// (0x04, then X and Y, 32 bytes each, big-endian), a signature is r then s (32 bytes each,
// big-endian). A backend that wants DER (OpenSSL) converts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace plat {

inline constexpr std::size_t kSha256Size = 32;
inline constexpr std::size_t kP256PublicKeySize = 65;
inline constexpr std::size_t kP256SignatureSize = 64;

using Sha256Digest = std::array<std::uint8_t, kSha256Size>;

// A running SHA-256 over data given in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False when the hash could not be set up or updated; every later call then fails too.
    bool Update(const void* data, std::size_t length);
    // The digest of everything given so far; false (and the digest unchanged) after a failure.
    // The object cannot be updated afterwards.
    bool Finish(Sha256Digest& digest);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// True only when signature is a valid ECDSA P-256 signature over SHA-256 of message by the key.
// Any malformed input (sizes, a point not on the curve, r or s out of range) is simply false.
bool VerifyP256Sha256(std::string_view publicKey, std::string_view message,
                      std::string_view signature);

}  // namespace plat
