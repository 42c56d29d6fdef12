// SHA-256 and ECDSA P-256 verification on OpenSSL's libcrypto.
//   [X] Sha256: EVP digest.
//   [X] VerifyP256Sha256: the raw point becomes a SubjectPublicKeyInfo (fixed P-256 prefix) for
//       d2i_PUBKEY, r || s becomes a DER ECDSA-Sig-Value; EVP_DigestVerify checks both the curve
//       and the signature.
// libcrypto is opened on first use (crypto_library.h); without it nothing hashes and nothing
// verifies.
#include <vector>

#include "platform/posix/crypto_library.h"
#include "platform/signature.h"

namespace plat {

namespace {

// SEQUENCE { SEQUENCE { id-ecPublicKey, prime256v1 }, BIT STRING (65 bytes) }, up to the point.
constexpr unsigned char kP256SpkiPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};

// Only ever called with what libcrypto made, so libcrypto is there.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { posix::Crypto()->pkey_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { posix::Crypto()->md_ctx_free(context); }
};
struct SigFree {
    void operator()(ECDSA_SIG* sig) const { posix::Crypto()->ecdsa_sig_free(sig); }
};

std::unique_ptr<EVP_PKEY, KeyFree> PublicKeyFromPoint(const posix::CryptoFunctions& crypto,
                                                      std::string_view point) {
    if (point.size() != kP256PublicKeySize || static_cast<unsigned char>(point[0]) != 0x04) {
        return nullptr;
    }
    std::vector<unsigned char> spki(std::begin(kP256SpkiPrefix), std::end(kP256SpkiPrefix));
    spki.insert(spki.end(), point.begin(), point.end());
    const unsigned char* next = spki.data();
    EVP_PKEY* key = crypto.d2i_pubkey(nullptr, &next, static_cast<long>(spki.size()));
    if (key != nullptr && next != spki.data() + spki.size()) {
        crypto.pkey_free(key);
        return nullptr;
    }
    return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// r || s as DER; empty when either half does not make a number.
std::vector<unsigned char> DerSignature(const posix::CryptoFunctions& crypto,
                                        std::string_view raw) {
    if (raw.size() != kP256SignatureSize) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    std::unique_ptr<ECDSA_SIG, SigFree> sig(crypto.ecdsa_sig_new());
    BIGNUM* r = crypto.bn_bin2bn(bytes, 32, nullptr);
    BIGNUM* s = crypto.bn_bin2bn(bytes + 32, 32, nullptr);
    if (sig == nullptr || r == nullptr || s == nullptr ||
        crypto.ecdsa_sig_set0(sig.get(), r, s) != 1) {
        crypto.bn_free(r);
        crypto.bn_free(s);
        return {};
    }
    const int length = crypto.i2d_ecdsa_sig(sig.get(), nullptr);
    if (length <= 0) {
        return {};
    }
    std::vector<unsigned char> der(static_cast<std::size_t>(length));
    unsigned char* out = der.data();
    if (crypto.i2d_ecdsa_sig(sig.get(), &out) != length) {
        return {};
    }
    return der;
}

}  // namespace

struct Sha256::Impl {
    const posix::CryptoFunctions* crypto = posix::Crypto();
    std::unique_ptr<EVP_MD_CTX, DigestFree> context{crypto ? crypto->md_ctx_new() : nullptr};
    bool ok = false;
};

Sha256::Sha256() : m_impl(std::make_unique<Impl>()) {
    const posix::CryptoFunctions* crypto = m_impl->crypto;
    m_impl->ok = m_impl->context != nullptr &&
                 crypto->digest_init_ex(m_impl->context.get(), crypto->sha256(), nullptr) == 1;
}

Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, std::size_t length) {
    m_impl->ok = m_impl->ok && m_impl->crypto->digest_update(m_impl->context.get(), data, length) == 1;
    return m_impl->ok;
}

bool Sha256::Finish(Sha256Digest& digest) {
    unsigned int length = 0;
    Sha256Digest out{};
    m_impl->ok = m_impl->ok &&
                 m_impl->crypto->digest_final_ex(m_impl->context.get(), out.data(), &length) == 1 &&
                 length == out.size();
    if (!m_impl->ok) {
        return false;
    }
    m_impl->ok = false;  // finished: no more updates
    digest = out;
    return true;
}

bool VerifyP256Sha256(std::string_view publicKey, std::string_view message,
                      std::string_view signature) {
    const posix::CryptoFunctions* crypto = posix::Crypto();
    if (crypto == nullptr) {
        return false;
    }
    auto key = PublicKeyFromPoint(*crypto, publicKey);
    const std::vector<unsigned char> der = DerSignature(*crypto, signature);
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(crypto->md_ctx_new());
    if (key == nullptr || der.empty() || context == nullptr ||
        crypto->digest_verify_init(context.get(), nullptr, crypto->sha256(), nullptr,
                                   key.get()) != 1) {
        return false;
    }
    return crypto->digest_verify(context.get(), der.data(), der.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

}  // namespace plat
