// SHA-256 and ECDSA P-256 verification through CNG. The interface's forms are CNG's own: the
// public key's X and Y go into a BCRYPT_ECCKEY_BLOB as they are, and r || s is the signature
// BCryptVerifySignature takes, so nothing is converted.
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/signature.h"

namespace plat {

namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

// The digest of one piece of data; false when CNG could not make it.
bool HashOnce(std::string_view data, Sha256Digest& digest) {
    Sha256 hash;
    return hash.Update(data.data(), data.size()) && hash.Finish(digest);
}

}  // namespace

struct Sha256::Impl {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = false;

    ~Impl() {
        if (hash != nullptr) {
            BCryptDestroyHash(hash);
        }
        if (algorithm != nullptr) {
            BCryptCloseAlgorithmProvider(algorithm, 0);
        }
    }
};

Sha256::Sha256() : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    // The hash object's memory is CNG's to manage (a null buffer), so no size is asked for.
    impl.ok =
        Succeeded(BCryptOpenAlgorithmProvider(&impl.algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
        Succeeded(BCryptCreateHash(impl.algorithm, &impl.hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, std::size_t length) {
    Impl& impl = *m_impl;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // BCryptHashData takes at most a ULONG at a time.
    while (impl.ok && length > 0) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(length, 1u << 30));
        impl.ok = Succeeded(BCryptHashData(impl.hash, const_cast<PUCHAR>(bytes), piece, 0));
        bytes += piece;
        length -= piece;
    }
    return impl.ok;
}

bool Sha256::Finish(Sha256Digest& digest) {
    Impl& impl = *m_impl;
    Sha256Digest out{};
    impl.ok = impl.ok && Succeeded(BCryptFinishHash(impl.hash, out.data(),
                                                    static_cast<ULONG>(out.size()), 0));
    if (!impl.ok) {
        return false;
    }
    impl.ok = false;  // finished: CNG refuses more data, and so does the interface
    digest = out;
    return true;
}

bool VerifyP256Sha256(std::string_view publicKey, std::string_view message,
                      std::string_view signature) {
    if (publicKey.size() != kP256PublicKeySize || static_cast<unsigned char>(publicKey[0]) != 0x04 ||
        signature.size() != kP256SignatureSize) {
        return false;
    }
    Sha256Digest digest{};
    if (!HashOnce(message, digest)) {
        return false;
    }
    constexpr ULONG kCoordinate = (kP256PublicKeySize - 1) / 2;
    std::vector<unsigned char> blob(sizeof(BCRYPT_ECCKEY_BLOB) + 2 * kCoordinate);
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, kCoordinate};
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, publicKey.data() + 1, 2 * kCoordinate);

    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    // Importing checks that the point lies on the curve; verifying, that r and s are in range.
    bool valid =
        Succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)) &&
        Succeeded(BCryptImportKeyPair(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key, blob.data(),
                                      static_cast<ULONG>(blob.size()), 0));
    std::vector<unsigned char> raw(signature.begin(), signature.end());
    valid = valid && BCryptVerifySignature(key, nullptr, digest.data(),
                                           static_cast<ULONG>(digest.size()), raw.data(),
                                           static_cast<ULONG>(raw.size()), 0) == 0;
    if (key != nullptr) {
        BCryptDestroyKey(key);
    }
    if (algorithm != nullptr) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    return valid;
}

}  // namespace plat
