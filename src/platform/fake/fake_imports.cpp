// Windows only: the import addresses of the functions the fake defines under Win32's names. The
// system is compiled against <windows.h>, whose declarations are dllimport: each of its calls goes
// through the pointer __imp_<name>, which the DLL's import library would otherwise provide. With
// these in the fake's library the linker takes the fake's pointer and never that DLL's, so the
// same system libraries as the client's run on the fake in the tests.
//
// A function the fake defines and leaves out here fails the link: the import library's member
// for it brings a second definition of the name.
#include "platform/menus.h"
#include "platform/paint.h"
#include "platform/resources.h"
#include "platform/window.h"

// The fake's sources are built with the DLLs' own switches (_USER32_ and the like, see
// CMakeLists.txt), so these names are plain functions here and the addresses are the fake's.
#define VELKORA_FAKE_IMPORT(function) \
    extern "C" decltype(&function) const __imp_##function = &function;

// user32: windows, messages, input, painting's contexts, menus, message boxes, resources.
VELKORA_FAKE_IMPORT(BeginPaint)
VELKORA_FAKE_IMPORT(ClientToScreen)
VELKORA_FAKE_IMPORT(CreateWindowExW)
VELKORA_FAKE_IMPORT(DefWindowProcW)
VELKORA_FAKE_IMPORT(DestroyMenu)
VELKORA_FAKE_IMPORT(DestroyWindow)
VELKORA_FAKE_IMPORT(DispatchMessageW)
VELKORA_FAKE_IMPORT(DrawTextW)
VELKORA_FAKE_IMPORT(EndPaint)
VELKORA_FAKE_IMPORT(GetClientRect)
VELKORA_FAKE_IMPORT(GetCursorPos)
VELKORA_FAKE_IMPORT(GetDC)
VELKORA_FAKE_IMPORT(GetKeyState)
VELKORA_FAKE_IMPORT(GetMessageW)
VELKORA_FAKE_IMPORT(GetSubMenu)
VELKORA_FAKE_IMPORT(GetWindowLongW)
VELKORA_FAKE_IMPORT(GetWindowRect)
VELKORA_FAKE_IMPORT(InflateRect)
VELKORA_FAKE_IMPORT(IsChild)
VELKORA_FAKE_IMPORT(IsWindow)
VELKORA_FAKE_IMPORT(IsWindowVisible)
VELKORA_FAKE_IMPORT(LoadBitmapW)
VELKORA_FAKE_IMPORT(LoadCursorW)
VELKORA_FAKE_IMPORT(LoadIconW)
VELKORA_FAKE_IMPORT(LoadMenuW)
VELKORA_FAKE_IMPORT(LoadStringW)
VELKORA_FAKE_IMPORT(MessageBoxW)
VELKORA_FAKE_IMPORT(MoveWindow)
VELKORA_FAKE_IMPORT(PostMessageW)
VELKORA_FAKE_IMPORT(PostQuitMessage)
VELKORA_FAKE_IMPORT(PtInRect)
VELKORA_FAKE_IMPORT(RedrawWindow)
VELKORA_FAKE_IMPORT(RegisterClassExW)
VELKORA_FAKE_IMPORT(ReleaseCapture)
VELKORA_FAKE_IMPORT(ReleaseDC)
VELKORA_FAKE_IMPORT(RemoveMenu)
VELKORA_FAKE_IMPORT(SendMessageW)
VELKORA_FAKE_IMPORT(SetCursor)
VELKORA_FAKE_IMPORT(SetForegroundWindow)
VELKORA_FAKE_IMPORT(GetLayeredWindowAttributes)
VELKORA_FAKE_IMPORT(SetLayeredWindowAttributes)
VELKORA_FAKE_IMPORT(SetWindowLongW)
VELKORA_FAKE_IMPORT(SetWindowPos)
VELKORA_FAKE_IMPORT(SetWindowTextW)
VELKORA_FAKE_IMPORT(ShowWindow)
VELKORA_FAKE_IMPORT(SystemParametersInfoW)
VELKORA_FAKE_IMPORT(TrackMouseEvent)
VELKORA_FAKE_IMPORT(TrackPopupMenu)
VELKORA_FAKE_IMPORT(TranslateMessage)
VELKORA_FAKE_IMPORT(UpdateLayeredWindow)
VELKORA_FAKE_IMPORT(UpdateWindow)

// gdi32: contexts, bitmaps, fonts and drawing.
VELKORA_FAKE_IMPORT(BitBlt)
VELKORA_FAKE_IMPORT(CreateCompatibleBitmap)
VELKORA_FAKE_IMPORT(CreateCompatibleDC)
VELKORA_FAKE_IMPORT(CreateFontW)
VELKORA_FAKE_IMPORT(DeleteDC)
VELKORA_FAKE_IMPORT(DeleteObject)
VELKORA_FAKE_IMPORT(GetObjectW)
VELKORA_FAKE_IMPORT(RestoreDC)
VELKORA_FAKE_IMPORT(SaveDC)
VELKORA_FAKE_IMPORT(SelectObject)
VELKORA_FAKE_IMPORT(SetBkMode)
VELKORA_FAKE_IMPORT(SetTextColor)
VELKORA_FAKE_IMPORT(StretchBlt)

// msimg32: the blits with a colour key and with alpha.
VELKORA_FAKE_IMPORT(AlphaBlend)
VELKORA_FAKE_IMPORT(TransparentBlt)

// shell32: the notification area.
VELKORA_FAKE_IMPORT(Shell_NotifyIconW)

// kernel32: the raw resources the test registers (the program's own stay in its file).
VELKORA_FAKE_IMPORT(FindResourceW)
VELKORA_FAKE_IMPORT(LoadResource)
VELKORA_FAKE_IMPORT(LockResource)
VELKORA_FAKE_IMPORT(SizeofResource)
