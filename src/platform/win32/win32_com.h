// Small COM helpers of the backend: a pointer released at the end of its scope, and the reference
// count of the objects the backend hands to the system.
#pragma once

#include <objbase.h>

#include <atomic>

namespace win32ui {

// Releases a COM pointer at the end of its scope.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { reset(); }
    void reset() {
        if (p != nullptr) {
            p->Release();
            p = nullptr;
        }
    }
    T** out() {
        reset();
        return &p;
    }
    void** outVoid() { return reinterpret_cast<void**>(out()); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// The count of an object the system holds: it deletes itself at zero. Every object also counts
// itself among the living, so that a test can tell that the control let go of all of them.
class ComCount {
public:
    ComCount() { ++Living(); }
    ~ComCount() { --Living(); }
    ComCount(const ComCount&) = delete;
    ComCount& operator=(const ComCount&) = delete;
    ULONG Add() { return ++m_count; }
    // True when the owner must delete itself.
    bool Drop(ULONG& left) {
        left = --m_count;
        return left == 0;
    }
    static std::atomic<int>& Living() {
        static std::atomic<int> living{0};
        return living;
    }

private:
    std::atomic<ULONG> m_count{1};  // the creator's reference
};

}  // namespace win32ui

// AddRef and Release of a class with a ComCount m_count member (one definition for all of the
// class's interfaces).
#define VELKORA_COM_COUNTED                      \
    ULONG STDMETHODCALLTYPE AddRef() override {  \
        return m_count.Add();                    \
    }                                            \
    ULONG STDMETHODCALLTYPE Release() override { \
        ULONG left = 0;                          \
        if (m_count.Drop(left)) {                \
            delete this;                         \
        }                                        \
        return left;                             \
    }
