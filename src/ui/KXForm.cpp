/*
 * Implements the form's handling of paint and mouse messages for its child controls. WindowProc
 * decodes the point from each message. It routes painting to Draw and moves to OnMouseMove, and
 * records the pressed control so that a release counts only over that control. TrackMouse requests
 * one hover-and-leave notification at a time, and m_bTracking records that a request is
 * outstanding. OnMouseLeave reuses the move path to reset the controls. Children are hit-tested
 * from last added to first, so later controls lie on top.
 */
#include "ui/KXForm.h"

#include "platform/paint.h"
#include "ui/Placement.h"

namespace {

// Hover delay in milliseconds, passed to TrackMouseEvent.
constexpr DWORD kHoverTime = 500;

// Mouse coordinates arrive as two unsigned 16-bit halves.
POINT PointFromLParam(LPARAM lParam) {
    // Each half is zero-extended, so a half of 0xFFFF becomes 65535.
    return POINT{static_cast<LONG>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                 static_cast<LONG>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

}  // namespace

// Empties the non-owning list without deleting the controls.
CKXForm::~CKXForm() {
    m_children.clear();
    m_hWnd = nullptr;  // the window, if any, is not ours to destroy here
}

bool CKXForm::OnLButtonDown(WPARAM, POINT*) { return true; }

// Every control whose rectangle misses the point gets the move first, so it can drop its hover
// look before the control under the point takes one. The result is the hit control's answer, or
// false when no control is hit.
bool CKXForm::OnMouseMove(WPARAM wParam, POINT* pt) {
    TrackMouse();
    // Controls the mouse is not over go back to their normal look.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (!PtInRect(&(*it)->m_rc, *pt)) {
            (*it)->OnMouseMove(wParam, pt);
        }
    }
    CKXBaseControl* hit = HitTest(*pt);
    return hit != nullptr && hit->OnMouseMove(wParam, pt);
}

void CKXForm::Draw(HDC dc) {
    for (CKXBaseControl* control : m_children) {
        control->Draw(dc);
    }
}

// The control gets the current window handle, so a control added before Create gets a null owner.
bool CKXForm::AddControl(CKXBaseControl* control) {
    control->SetOwner(m_hWnd);
    m_children.push_back(control);
    return true;
}

// Runs the move dispatch with the leave point, which tells each control outside that point to
// reset. It then clears the flag so the next real move asks for tracking again.
bool CKXForm::OnMouseLeave(WPARAM wParam, POINT* pt) {
    m_bTracking = true;  // so that the dispatch below does not ask for tracking again
    OnMouseMove(wParam, pt);
    m_bTracking = false;
    return true;
}

bool CKXForm::OnMouseHover(WPARAM, POINT*) { return true; }

bool CKXForm::CanClose() { return true; }

// A TrackMouseEvent request is answered once, and m_bTracking stays true until OnMouseLeave clears
// it.
void CKXForm::TrackMouse() {
    if (m_bTracking) {
        return;
    }
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, m_hWnd, kHoverTime};
    TrackMouseEvent(&track);
    m_bTracking = true;
}

// Returns true without change when a window already exists. The window is placed at the origin and
// sized from m_rc's right and bottom.
bool CKXForm::Create(LPCWSTR className, LPCWSTR windowName, HINSTANCE instance) {
    if (m_hWnd != nullptr) {
        return true;
    }
    m_hWnd = CreateWindowExW(0, className, windowName, WS_POPUP, 0, 0, m_rc.right, m_rc.bottom,
                             nullptr, nullptr, instance, nullptr);
    SetWindowTextW(m_hWnd, L"Velkora");
    return m_hWnd != nullptr;
}

// Centres using the client size, which for the frameless popup that Create makes equals the window
// size.
bool CKXForm::ShowCentered(int showCommand) {
    if (m_hWnd == nullptr) {
        return false;
    }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    POINT at = CenteredPosition(client);
    SetWindowPos(m_hWnd, HWND_TOP, at.x, at.y, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE);
    ShowWindow(m_hWnd, showCommand);
    UpdateWindow(m_hWnd);
    return true;
}

// Only destroys the window; m_hWnd is left as it was.
bool CKXForm::Close() {
    if (m_hWnd != nullptr) {
        DestroyWindow(m_hWnd);
    }
    return true;
}

HWND CKXForm::GetHwnd() const { return m_hWnd; }

// Returns 0 for messages handled here and 1 for the rest.
LRESULT CKXForm::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT pt = PointFromLParam(lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(hWnd, &paint);
            Draw(dc);
            EndPaint(hWnd, &paint);
            return 0;
        }
        case WM_CLOSE:
            if (CanClose()) {
                Close();
            }
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, &pt);
            return 0;
        case WM_LBUTTONDOWN:
            // Records the hit control, or null when the press misses every control, before the
            // form's own handler runs.
            m_pPressed = HitTest(pt);
            OnLButtonDown(wParam, &pt);
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click: the concrete form may still act on it.
            m_pPressed = HitTest(pt);
            return 1;
        // The pressed control is cleared first. If the release lands on that same control, the
        // form's OnLButtonUp runs; otherwise the pressed control gets a move so its pressed look
        // resets.
        case WM_LBUTTONUP: {
            CKXBaseControl* pressed = m_pPressed;
            m_pPressed = nullptr;
            if (pressed != nullptr && HitTest(pt) == pressed) {
                OnLButtonUp(wParam, &pt);
            } else if (pressed != nullptr) {
                pressed->OnMouseMove(wParam, &pt);  // its pressed look goes
            }
            return 0;
        }
        case WM_MOUSEHOVER:
            OnMouseHover(wParam, &pt);
            return 0;
        case WM_MOUSELEAVE:
            OnMouseLeave(wParam, &pt);
            return 0;
        default:
            return 1;
    }
}

BOOL CKXForm::PreTranslateMessage(MSG*) { return 1; }

// Walks in reverse so that, where rectangles overlap, the last added control wins.
CKXBaseControl* CKXForm::HitTest(POINT pt) const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        if (PtInRect(&(*it)->m_rc, pt)) {
            return *it;
        }
    }
    return nullptr;
}
