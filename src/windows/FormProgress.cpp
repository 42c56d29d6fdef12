/*
 * Shows a progress window that ShowFor creates on demand and Hide destroys; SetPercent reaches the
 * bar only while the window exists. Each time the window is made, the panel, label and bar are
 * added again to an emptied m_children. Closing the window asks the login window to confirm
 * quitting.
 */
#include "windows/FormProgress.h"

#include "resource_ids.h"
#include "base/TextUtil.h"
#include "windows/ClientHost.h"
#include "windows/ClientMessages.h"

namespace {

constexpr wchar_t kTitle[] = L"正在下载新版本…";
constexpr COLORREF kTextColor = 0x9AD8F6;  // the skin's light gold (COLORREF is 0xBBGGRR)

}  // namespace

CFormProgress::CFormProgress(ClientHost& host) : m_host(host) {}

bool CFormProgress::ShowFor(const std::wstring& version) {
    if (m_hWnd == nullptr) {
        m_children.clear();
        // The size is set in m_rc before Create, and Create makes the window at that size.
        m_rc = RECT{0, 0, kWidth, kHeight};
        if (!Create(m_host.GetWindowClass(), kTitle, m_host.GetInstance())) {
            return false;
        }
        SetWindowTextW(m_hWnd, kTitle);
        m_panel.SetRect(RECT{0, 0, kWidth, kHeight});
        m_panel.LoadFromResource(m_host.GetInstance(), IDB_PROGRESS_PANEL);
        AddControl(&m_panel);
        m_label.SetRect(RECT{24, 16, kWidth - 24, 48});
        m_label.SetAutoWidth(false, kWidth - 48);
        m_label.SetFontHeight(16, false);
        m_label.SetTextColor(kTextColor, false);
        AddControl(&m_label);
        m_bar.SetRect(RECT{24, 60, kWidth - 24, 72});
        m_bar.LoadFromResource(m_host.GetInstance(), IDB_PROGRESS_TRACK, IDB_PROGRESS_FILL);
        AddControl(&m_bar);
    }
    // An empty version shows the title alone; otherwise %s is replaced with the version, so "1.2"
    // gives "正在下载新版本[1.2]…".
    m_label.SetText(version.empty() ? std::wstring(kTitle)
                                    : ReplaceAll(L"正在下载新版本[%s]…", L"%s", version),
                    false);
    m_bar.SetPercent(0, false);
    ShowCentered(SW_SHOW);
    // The window follows the host's topmost setting, like the login windows.
    if (m_host.IsTopMost()) {
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    return true;
}

void CFormProgress::SetPercent(int percent) {
    if (m_hWnd != nullptr) {
        m_bar.SetPercent(percent, true);
    }
}

void CFormProgress::Hide() {
    if (m_hWnd != nullptr) {
        HWND window = m_hWnd;
        // m_hWnd is cleared before DestroyWindow, so ShowFor and SetPercent treat the window as
        // gone from here on. The next ShowFor builds it again.
        m_hWnd = nullptr;
        m_children.clear();
        DestroyWindow(window);
    }
}

LRESULT CFormProgress::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            // The player may still quit while the upgrader downloads, as from the login window.
            return SendMessageW(m_host.GetLoginWindow(), WM_CONFIRM_EXIT, 0, 0);
        // WM_DESTROY is kept from the base handler and from DefWindowProc.
        case WM_DESTROY:
            return 0;
        default:
            break;
    }
    if (CKXForm::WindowProc(hWnd, message, wParam, lParam) == 0) {
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}
