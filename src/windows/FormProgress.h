// The small window shown while the upgrader downloads, in place of the hidden login windows: the
// skin's panel, "正在下载新版本…" with the version, and a bar that follows DOWNLOAD_PROGRESS.
#pragma once

#include <string>

#include "ui/KXForm.h"
#include "ui/KXImage.h"
#include "ui/KXLabel.h"
#include "ui/KXProgressBar.h"

class ClientHost;

class CFormProgress : public CKXForm {
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 96;

    explicit CFormProgress(ClientHost& host);

    // Makes the window when there is none and shows it centred, the bar empty.
    bool ShowFor(const std::wstring& version);
    void SetPercent(int percent);
    // Destroys the window; nothing when there is none.
    void Hide();
    LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    CKXImage m_panel;
    CKXLabel m_label;
    CKXProgressBar m_bar;

private:
    ClientHost& m_host;
};
