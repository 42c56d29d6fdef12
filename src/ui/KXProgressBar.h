// A horizontal progress bar: a track bitmap stretched over the control, and a fill bitmap
// stretched over the part done, from the left.
#pragma once

#include "platform/paint.h"
#include "ui/KXBaseControl.h"

class CKXProgressBar : public CKXBaseControl {
public:
    CKXProgressBar() = default;
    ~CKXProgressBar() override;

    void Draw(HDC dc) override;

    // Loads both bitmaps; false when one is missing.
    bool LoadFromResource(HINSTANCE instance, int trackId, int fillId);
    // 0 to 100, clamped; repaints when it changed and redraw is set.
    void SetPercent(int percent, bool redraw);
    int GetPercent() const { return m_nPercent; }
    // The width the fill covers at the current percentage.
    int FillWidth() const;

private:
    HBITMAP m_hTrack = nullptr;
    HBITMAP m_hFill = nullptr;
    int m_nTrackWidth = 0;
    int m_nTrackHeight = 0;
    int m_nFillWidth = 0;
    int m_nFillHeight = 0;
    int m_nPercent = 0;
};
