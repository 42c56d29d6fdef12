// OpenSSL's libcrypto, opened on the first hash or signature check rather than linked (see
// shared_library.h). Only its headers' types and constants are used at build time.
#pragma once

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace plat::posix {

// The functions the hashes and signature checks call.
struct CryptoFunctions {
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&EVP_DigestInit_ex) digest_init_ex = nullptr;
    decltype(&EVP_DigestUpdate) digest_update = nullptr;
    decltype(&EVP_DigestFinal_ex) digest_final_ex = nullptr;
    decltype(&EVP_DigestVerifyInit) digest_verify_init = nullptr;
    decltype(&EVP_DigestVerify) digest_verify = nullptr;
    decltype(&EVP_PKEY_free) pkey_free = nullptr;
    decltype(&d2i_PUBKEY) d2i_pubkey = nullptr;
    decltype(&ECDSA_SIG_new) ecdsa_sig_new = nullptr;
    decltype(&ECDSA_SIG_free) ecdsa_sig_free = nullptr;
    decltype(&ECDSA_SIG_set0) ecdsa_sig_set0 = nullptr;
    decltype(&i2d_ECDSA_SIG) i2d_ecdsa_sig = nullptr;
    decltype(&BN_bin2bn) bn_bin2bn = nullptr;
    decltype(&BN_free) bn_free = nullptr;
};

inline constexpr char kCryptoLibraryFile[] = "libcrypto.so.3";

// Opens the file and binds every function, keeping the library open; false when the file or any
// of the functions is missing.
bool BindCrypto(const char* file, CryptoFunctions& functions);

// libcrypto, bound on the first call of the process, from any thread; nullptr, on every call,
// when it could not be loaded.
const CryptoFunctions* Crypto();

}  // namespace plat::posix
