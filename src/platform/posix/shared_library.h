// A shared library opened at run time, for what the client needs only after its login page is up
// (transfers, signatures): linked in, such a library and all it brings in would be loaded, and
// their relocations done, before the first window.
#pragma once

#include <cstring>
#include <mutex>

namespace plat::posix {

class SharedLibrary {
public:
    // Resolves every symbol at once, so that a missing one shows here and not at a first call.
    explicit SharedLibrary(const char* file);
    // Closes the library unless Keep() was called.
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool IsOpen() const { return m_handle != nullptr; }

    // Sets the function pointer to the named function; false, and nullptr, when there is none.
    template <class Function>
    bool Bind(const char* name, Function*& function) const {
        void* address = Find(name);
        static_assert(sizeof function == sizeof address);
        std::memcpy(&function, &address, sizeof address);
        return address != nullptr;
    }

    // The bound functions stay valid for the rest of the process.
    void Keep() { m_kept = true; }

private:
    void* Find(const char* name) const;

    void* m_handle = nullptr;
    bool m_kept = false;
};

// A library's table of functions, bound by `bind` from `file` and then readied by `ready` (when
// given) on the first call of the process, from any thread; nullptr, on every call, when either
// failed. One table per type of table, so one per library.
template <class Functions>
const Functions* BoundOnce(bool (*bind)(const char*, Functions&), const char* file,
                           bool (*ready)(const Functions&) = nullptr) {
    static Functions functions;
    static bool usable = false;
    static std::once_flag once;
    std::call_once(once, [&] {
        usable = bind(file, functions) && (ready == nullptr || ready(functions));
    });
    return usable ? &functions : nullptr;
}

}  // namespace plat::posix
