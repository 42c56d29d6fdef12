#include <gtest/gtest.h>


#include "platform/posix/crypto_library.h"
#include "platform/posix/curl_library.h"

namespace {

using plat::posix::BindCrypto;
using plat::posix::BindCurl;
using plat::posix::CryptoFunctions;
using plat::posix::CurlFunctions;

struct Case {
    const char* file;
    bool bound;
};

// A library that is not there, or that lacks the functions, is a failure to report, never a
// crash or a half-filled table taken for a whole one. The real ones bind by the names the
// backend opens them by.
TEST(LibraryOnFirstUse, BindsOnlyTheLibraryThatHasEveryFunction) {
    const Case curlCases[] = {
        {"libvelkora-absent.so.0", false},
        {"libc.so.6", false},  // there, without libcurl's functions
        {plat::posix::kCurlLibraryFile, true},
    };
    for (const Case& c : curlCases) {
        CurlFunctions functions;
        EXPECT_EQ(BindCurl(c.file, functions), c.bound) << c.file;
        EXPECT_EQ(functions.slist_free_all != nullptr, c.bound) << c.file;
    }
    const Case cryptoCases[] = {
        {"libvelkora-absent.so.0", false},
        {"libc.so.6", false},
        {plat::posix::kCryptoLibraryFile, true},
    };
    for (const Case& c : cryptoCases) {
        CryptoFunctions functions;
        EXPECT_EQ(BindCrypto(c.file, functions), c.bound) << c.file;
        EXPECT_EQ(functions.bn_free != nullptr, c.bound) << c.file;
    }
}

}  // namespace
