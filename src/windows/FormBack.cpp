/*
 * Runs the layered, frameless background window that sits behind the login window. Its artwork is
 * decoded on a worker thread when PrepareArtwork ran first, and on the window thread otherwise.
 * The pixels are then pushed to the window in one UpdateLayeredWindow call. Moving, activating or
 * dragging the window places the login window at its client origin, and closing it asks the login
 * window to confirm the exit.
 */
#include "windows/FormBack.h"

#include "platform/paint.h"
#include "platform/resources.h"
#include "resource_ids.h"
#include "ui/PngResource.h"
#include "ui/WindowStyles.h"
#include "windows/ClientHost.h"
#include "windows/ClientMessages.h"

namespace {

constexpr WPARAM kDragByCaption = SC_MOVE | 2;

// Which render (1x or 2x) depends on the display, asked on the window thread.
HRSRC FindArtwork() {
    return FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_PNG_LOGIN_BACKGROUND), L"PNG");
}

}  // namespace

CFormBack::CFormBack(ClientHost& host) : m_host(host) {}

void CFormBack::PrepareArtwork() {
    // The resource is looked up here, on the calling thread; only the decode runs on the new
    // thread.
    m_artwork = std::async(std::launch::async, DecodePngResource, FindArtwork());
}

bool CFormBack::OnCreate() {
    Create(m_host.GetWindowClass(), m_host.GetTitle(), m_host.GetInstance());
    ChangeStyle(m_hWnd, GWL_STYLE, kStyleKeepFrameless, kStyleAddTaskbarMenu);
    ChangeStyle(m_hWnd, GWL_EXSTYLE, kExStyleKeepNoEdges,
                WS_EX_LAYERED | (m_host.IsTopMost() ? WS_EX_TOPMOST : 0));
    PaintLayered();
    return true;
}

void CFormBack::PaintLayered() {
    SIZE size{m_rc.right - m_rc.left, m_rc.bottom - m_rc.top};
    HDC screen = GetDC(m_hWnd);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // A future gives its value only once, so later paints find it no longer valid and decode again
    // on this thread.
    DrawPngArtwork(m_artwork.valid() ? m_artwork.get() : DecodePngResource(FindArtwork()), memory);
    POINT destination{0, 0};
    POINT source{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(m_hWnd, screen, &destination, &size, memory, &source, 0, &blend, ULW_ALPHA);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(m_hWnd, screen);
}

void CFormBack::MoveLoginWindowHere(UINT flags) {
    POINT origin{0, 0};
    ClientToScreen(m_hWnd, &origin);
    SetWindowPos(m_host.GetLoginWindow(), nullptr, origin.x, origin.y, 0, 0, flags);
}

LRESULT CFormBack::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_MOVE:
        case WM_ACTIVATE:
            // SWP_NOACTIVATE keeps the login window, as it follows, from taking the activation
            // away.
            MoveLoginWindowHere(SWP_NOSIZE | SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE:
            return SendMessageW(m_host.GetLoginWindow(), WM_CONFIRM_EXIT, 0, 0);
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            MoveLoginWindowHere(SWP_NOSIZE);
            // The login window is placed first, and the capture is released so that the system
            // move which follows can drag the frameless window.
            ReleaseCapture();
            SendMessageW(m_hWnd, WM_SYSCOMMAND, kDragByCaption, 0);
            return 0;
        default:
            return DefWindowProcW(hWnd, message, wParam, lParam);
    }
}
