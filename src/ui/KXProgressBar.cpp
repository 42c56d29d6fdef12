/*
 * Draws a progress bar from two resource bitmaps: the track over the whole rectangle, and the fill
 * over a left part whose width FillWidth derives from the percentage. SetPercent clamps the value
 * and repaints only when it changed.
 */
#include "ui/KXProgressBar.h"

#include "ui/Bitmaps.h"

CKXProgressBar::~CKXProgressBar() { DeleteBitmaps({m_hTrack, m_hFill}); }

bool CKXProgressBar::LoadFromResource(HINSTANCE instance, int trackId, int fillId) {
    // The current bitmaps are released before loading, so repeated loads do not keep earlier ones.
    DeleteBitmaps({m_hTrack, m_hFill});
    m_hTrack = LoadResourceBitmap(instance, trackId);
    m_hFill = LoadResourceBitmap(instance, fillId);
    return GetBitmapSize(m_hTrack, &m_nTrackWidth, &m_nTrackHeight) &&
           GetBitmapSize(m_hFill, &m_nFillWidth, &m_nFillHeight);
}

int CKXProgressBar::FillWidth() const {
    // Integer arithmetic truncates; a width of 250 at 33 percent gives 8250 / 100 = 82.
    return (m_rc.right - m_rc.left) * m_nPercent / 100;
}

void CKXProgressBar::SetPercent(int percent, bool redraw) {
    percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (percent == m_nPercent) {
        return;
    }
    m_nPercent = percent;
    if (redraw) {
        Invalidate();
    }
}

// The bitmaps hold no key colour, so the keyed copy draws them whole, where the control is.
void CKXProgressBar::Draw(HDC dc) {
    if (m_hTrack != nullptr) {
        DrawKeyed(dc, m_hTrack, m_nTrackWidth, m_nTrackHeight, m_rc);
    }
    const int fill = FillWidth();
    // At 0 percent, or when the width is too small to yield a pixel, no fill is drawn.
    if (m_hFill != nullptr && fill > 0) {
        RECT done = m_rc;
        done.right = done.left + fill;
        DrawKeyed(dc, m_hFill, m_nFillWidth, m_nFillHeight, done);
    }
}
