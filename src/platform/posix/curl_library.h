// libcurl, opened on the first transfer rather than linked (see shared_library.h). Only its
// header's types and constants are used at build time.
#pragma once

#include <curl/curl.h>

namespace plat::posix {

// The functions the HTTP client calls.
struct CurlFunctions {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_pause) easy_pause = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

inline constexpr char kCurlLibraryFile[] = "libcurl.so.4";

// Opens the file and binds every function, keeping the library open; false when the file or any
// of the functions is missing. Initialises nothing.
bool BindCurl(const char* file, CurlFunctions& functions);

// libcurl, bound and globally initialised on the first call of the process, from any thread;
// nullptr, on every call, when it could not be loaded or initialised.
const CurlFunctions* Curl();

}  // namespace plat::posix
