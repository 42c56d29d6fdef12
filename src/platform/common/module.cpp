// The program is its only module: one handle stands for it, whatever the backend.
#include "platform/resources.h"

#ifndef _WIN32

struct HINSTANCE__ {};

HMODULE GetModuleHandleW(LPCWSTR name) {
    static HINSTANCE__ program;
    return name == nullptr ? &program : nullptr;
}

#endif  // _WIN32
