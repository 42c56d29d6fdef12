/*
 * Binds libcurl's functions by name into a table from the shared library file, and hands that
 * table out once per process through BoundOnce, which also runs global initialisation before the
 * table counts as ready. Binding stops at the first missing function, and Keep is called only when
 * the file opened and all fifteen functions bound.
 */
#include "platform/posix/curl_library.h"

#include "platform/posix/shared_library.h"

namespace plat::posix {

bool BindCurl(const char* file, CurlFunctions& f) {
    SharedLibrary library(file);
    // The && chain short-circuits, so an unopened file or the first missing name stops binding and
    // leaves the later pointers nullptr.
    const bool bound =
        library.IsOpen() && library.Bind("curl_global_init", f.global_init) &&
        library.Bind("curl_multi_init", f.multi_init) &&
        library.Bind("curl_multi_cleanup", f.multi_cleanup) &&
        library.Bind("curl_multi_add_handle", f.multi_add_handle) &&
        library.Bind("curl_multi_remove_handle", f.multi_remove_handle) &&
        library.Bind("curl_multi_perform", f.multi_perform) &&
        library.Bind("curl_multi_info_read", f.multi_info_read) &&
        library.Bind("curl_multi_poll", f.multi_poll) &&
        library.Bind("curl_easy_init", f.easy_init) &&
        library.Bind("curl_easy_cleanup", f.easy_cleanup) &&
        library.Bind("curl_easy_setopt", f.easy_setopt) &&
        library.Bind("curl_easy_getinfo", f.easy_getinfo) &&
        library.Bind("curl_easy_pause", f.easy_pause) &&
        library.Bind("curl_slist_append", f.slist_append) &&
        library.Bind("curl_slist_free_all", f.slist_free_all);
    if (bound) {
        library.Keep();
    }
    return bound;
}

const CurlFunctions* Curl() {
    // curl_global_init is not thread-safe: the two download workers may start together, and
    // BoundOnce readies the table once for both.
    return BoundOnce<CurlFunctions>(&BindCurl, kCurlLibraryFile, [](const CurlFunctions& f) {
        // Only CURLE_OK makes the table ready; any other code makes Curl answer nullptr.
        return f.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
}

}  // namespace plat::posix
