// What the contract cases need from a backend beyond the platform interface: starting its user
// interface, letting it catch up, and being the person in front of a message box. Each test
// program links one backend and one adapter that implements this.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/window.h"

namespace contract {

// How an open message box stands to the window it was given as owner.
struct BoxStanding {
    bool shown = false;
    bool owned = false;
    // Nothing where the backend keeps no stacking order of its own to look at.
    std::optional<bool> above;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Once per test program, before the first window, and after the last.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Before each case: nothing left over from the one before (scripted answers, queued input).
    virtual void BeginCase() = 0;
    // Lets the backend deliver what it owes the windows (exposes, confirmed moves, focus, posted
    // messages) until it has nothing left.
    virtual void Pump() = 0;
    // Once the next message box shows, runs whileShown on the user-interface thread and then
    // gives the answer as a person would.
    virtual void AnswerNextMessageBox(int answer, std::function<void()> whileShown) = 0;
    // Only while a box with the caption is open.
    virtual BoxStanding StandingOfBox(const std::wstring& caption, HWND owner) = 0;
};

// The adapter of the backend this program is linked with.
Backend& TheBackend();

}  // namespace contract
