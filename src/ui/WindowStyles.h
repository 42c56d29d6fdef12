#pragma once

#include "platform/window.h"

// style := (style AND keep) OR add, for GWL_STYLE or GWL_EXSTYLE: every style change of the
// client's windows is written as the masks it keeps and the bits it sets.
void ChangeStyle(HWND hWnd, int index, DWORD keep, DWORD add);

// The masks and bits the client's windows change their styles with. The numbers are the ones the
// windows have always used; the asserts keep each name to its number.

// A window without caption, border, sizing frame, system menu, boxes or pop-up bit: it draws its
// own frame.
inline constexpr DWORD kStyleKeepFrameless =
    static_cast<DWORD>(~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                         WS_MAXIMIZEBOX | DS_MODALFRAME));
static_assert(kStyleKeepFrameless == 0x7F30FF7F);

// Drops the caption, the sizing frame and the maximise box only: the window stays a pop-up and
// keeps its system menu and minimise box.
inline constexpr DWORD kStyleKeepNoCaption =
    static_cast<DWORD>(~(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX));
static_assert(kStyleKeepNoCaption == 0xFF3AFFFF);

// The system menu and the minimise box, so that the taskbar's menu of a frameless window can
// still minimise and close it.
inline constexpr DWORD kStyleAddTaskbarMenu = WS_SYSMENU | WS_MINIMIZEBOX;
static_assert(kStyleAddTaskbarMenu == 0x000A0000);

// No dialog frame, no raised edge and no tool window: nothing the desktop would draw around the
// window's own artwork.
inline constexpr DWORD kExStyleKeepNoEdges =
    static_cast<DWORD>(~(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE));
static_assert(kExStyleKeepNoEdges == 0xFFFFFE7E);
