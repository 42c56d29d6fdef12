// The backend's own hidden window on the UI thread: calls handed to it from any thread run there,
// in order with the messages already queued, and it hears the session end.
#pragma once

#include <functional>

#include "platform/window.h"

namespace win32ui {

// Made by InitializeUserInterface on the thread that will run the message loop.
bool CreateMessenger();

// Runs call on the UI thread from the message loop; false (and call dropped) before the
// messenger exists or when the queue refused the message.
bool PostToUiThread(std::function<void()> call);

// What the session's end and console interrupts call, on the UI thread.
void SetTerminationHandler(void (*handler)());

}  // namespace win32ui
