// The client's own window messages, in the WM_USER range.
#pragma once

#include "platform/window.h"

inline constexpr UINT WM_ENTER_GAME = WM_USER + 200;    // 1224
inline constexpr UINT WM_CLOSE_CLIENT = WM_USER + 201;  // 1225
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 204;   // 1228
inline constexpr UINT WM_CONFIRM_EXIT = WM_USER + 206;  // 1230
// The upgrade flow's request, from a worker, to the UI thread, which alone may touch windows:
// hide the login and background windows and show the progress window (wParam kUpgradeDownloading),
// show them again with the progress window gone (kUpgradeFailed), or take the progress window
// away as the upgrader starts (kUpgradeStarted).
inline constexpr UINT WM_UPGRADE_WINDOWS = WM_USER + 207;  // 1231
inline constexpr WPARAM kUpgradeDownloading = 0;
inline constexpr WPARAM kUpgradeFailed = 1;
inline constexpr WPARAM kUpgradeStarted = 2;
// The upgrader's download progress for the progress window: wParam the percentage received.
inline constexpr UINT WM_UPGRADE_PROGRESS = WM_USER + 208;  // 1232
