/*
 * Binds the digest, public-key and ECDSA signature functions of the named crypto library into a
 * CryptoFunctions table. BindCrypto stops at the first symbol that will not bind, and returns
 * whether every one did. Crypto hands BindCrypto and kCryptoLibraryFile to BoundOnce.
 */
#include "platform/posix/crypto_library.h"

#include "platform/posix/shared_library.h"

namespace plat::posix {

bool BindCrypto(const char* file, CryptoFunctions& f) {
    SharedLibrary library(file);
    const bool bound =
        library.IsOpen() && library.Bind("EVP_sha256", f.sha256) &&
        library.Bind("EVP_MD_CTX_new", f.md_ctx_new) &&
        library.Bind("EVP_MD_CTX_free", f.md_ctx_free) &&
        library.Bind("EVP_DigestInit_ex", f.digest_init_ex) &&
        library.Bind("EVP_DigestUpdate", f.digest_update) &&
        library.Bind("EVP_DigestFinal_ex", f.digest_final_ex) &&
        library.Bind("EVP_DigestVerifyInit", f.digest_verify_init) &&
        library.Bind("EVP_DigestVerify", f.digest_verify) &&
        library.Bind("EVP_PKEY_free", f.pkey_free) && library.Bind("d2i_PUBKEY", f.d2i_pubkey) &&
        library.Bind("ECDSA_SIG_new", f.ecdsa_sig_new) &&
        library.Bind("ECDSA_SIG_free", f.ecdsa_sig_free) &&
        library.Bind("ECDSA_SIG_set0", f.ecdsa_sig_set0) &&
        library.Bind("i2d_ECDSA_SIG", f.i2d_ecdsa_sig) &&
        library.Bind("BN_bin2bn", f.bn_bin2bn) && library.Bind("BN_free", f.bn_free);
    // Keep is called only when every symbol bound; after a partial failure some fields of f may
    // already be set, and the false result is all the caller has to go by.
    if (bound) {
        library.Keep();
    }
    return bound;
}

const CryptoFunctions* Crypto() {
    return BoundOnce<CryptoFunctions>(&BindCrypto, kCryptoLibraryFile);
}

}  // namespace plat::posix
