// SHA-256 and ECDSA P-256 verification on OpenSSL's libcrypto.
//   [X] Sha256: EVP digest.
//   [X] VerifyP256Sha256: the raw point becomes a SubjectPublicKeyInfo (fixed P-256 prefix) for
//       d2i_PUBKEY, r || s becomes a DER ECDSA-Sig-Value; EVP_DigestVerify checks both the curve
//       and the signature.
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <vector>

#include "platform/signature.h"

namespace plat {

namespace {

// SEQUENCE { SEQUENCE { id-ecPublicKey, prime256v1 }, BIT STRING (65 bytes) }, up to the point.
constexpr unsigned char kP256SpkiPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x02, 0x01, 0x06, 0x08, 0x2a, 0x86, 0x48,
                                             0xce, 0x3d, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00};

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SigFree {
    void operator()(ECDSA_SIG* sig) const { ECDSA_SIG_free(sig); }
};

std::unique_ptr<EVP_PKEY, KeyFree> PublicKeyFromPoint(std::string_view point) {
    if (point.size() != kP256PublicKeySize || static_cast<unsigned char>(point[0]) != 0x04) {
        return nullptr;
    }
    std::vector<unsigned char> spki(std::begin(kP256SpkiPrefix), std::end(kP256SpkiPrefix));
    spki.insert(spki.end(), point.begin(), point.end());
    const unsigned char* next = spki.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &next, static_cast<long>(spki.size()));
    if (key != nullptr && next != spki.data() + spki.size()) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// r || s as DER; empty when either half does not make a number.
std::vector<unsigned char> DerSignature(std::string_view raw) {
    if (raw.size() != kP256SignatureSize) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
    std::unique_ptr<ECDSA_SIG, SigFree> sig(ECDSA_SIG_new());
    BIGNUM* r = BN_bin2bn(bytes, 32, nullptr);
    BIGNUM* s = BN_bin2bn(bytes + 32, 32, nullptr);
    if (sig == nullptr || r == nullptr || s == nullptr || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    const int length = i2d_ECDSA_SIG(sig.get(), nullptr);
    if (length <= 0) {
        return {};
    }
    std::vector<unsigned char> der(static_cast<std::size_t>(length));
    unsigned char* out = der.data();
    if (i2d_ECDSA_SIG(sig.get(), &out) != length) {
        return {};
    }
    return der;
}

}  // namespace

struct Sha256::Impl {
    std::unique_ptr<EVP_MD_CTX, DigestFree> context{EVP_MD_CTX_new()};
    bool ok = false;
};

Sha256::Sha256() : m_impl(std::make_unique<Impl>()) {
    m_impl->ok = m_impl->context != nullptr &&
                 EVP_DigestInit_ex(m_impl->context.get(), EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() = default;

bool Sha256::Update(const void* data, std::size_t length) {
    m_impl->ok = m_impl->ok && EVP_DigestUpdate(m_impl->context.get(), data, length) == 1;
    return m_impl->ok;
}

bool Sha256::Finish(Sha256Digest& digest) {
    unsigned int length = 0;
    Sha256Digest out{};
    m_impl->ok = m_impl->ok &&
                 EVP_DigestFinal_ex(m_impl->context.get(), out.data(), &length) == 1 &&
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
    auto key = PublicKeyFromPoint(publicKey);
    const std::vector<unsigned char> der = DerSignature(signature);
    std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (key == nullptr || der.empty() || context == nullptr ||
        EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), der.data(), der.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

}  // namespace plat
