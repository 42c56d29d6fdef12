/*
 * Wraps dlopen, dlsym and dlclose: the library opens at construction, symbols are looked up
 * through its handle, and it closes at destruction unless kept.
 */
#include "platform/posix/shared_library.h"

#include <dlfcn.h>

namespace plat::posix {

SharedLibrary::SharedLibrary(const char* file) : m_handle(::dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}

SharedLibrary::~SharedLibrary() {
    if (m_handle != nullptr && !m_kept) {
        ::dlclose(m_handle);
    }
}

void* SharedLibrary::Find(const char* name) const {
    return m_handle != nullptr ? ::dlsym(m_handle, name) : nullptr;
}

}  // namespace plat::posix
