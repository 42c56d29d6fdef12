/*
 * Implements a label that draws one line of text in a font it makes itself. Setters record the
 * change and mark the font dirty; the text, font-height and face setters also widen an auto-width
 * label so the next measurement is not clipped. UpdateFont rebuilds the font only when it is dirty
 * or when the owner's colour-key state calls for another quality. Draw selects the font and colour
 * and measures the text. It then fits an auto-width rectangle to it, shortens the text with "..."
 * when it still overflows, and draws it vertically centred.
 */
#include "ui/KXLabel.h"

namespace {

// The room an auto-width label gets for measuring when no smaller maximum is set.
constexpr int kMeasuringWidth = 800;
// The pixels of free space a shortened candidate must keep at the right edge.
constexpr int kShortenSlack = 16;
const std::wstring kEllipsis = L"...";

}  // namespace

// NONANTIALIASED_QUALITY applies only when the owner exists, its layered attributes can be read
// and they include LWA_COLORKEY. A window that is not layered fails the query and gets
// DEFAULT_QUALITY.
DWORD FontQualityFor(HWND owner) {
    DWORD flags = 0;
    const bool keyed = owner != nullptr &&
                       GetLayeredWindowAttributes(owner, nullptr, nullptr, &flags) != 0 &&
                       (flags & LWA_COLORKEY) != 0;
    return keyed ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
}

// The label owns its font, including one handed to SetFont.
CKXLabel::~CKXLabel() {
    if (m_hFont != nullptr) {
        DeleteObject(m_hFont);
    }
}

// For example, with m_nMaxWidth 300 the right edge moves to left + 300, and with 0 or 1000 it
// moves to left + 800.
void CKXLabel::WidenForMeasuring() {
    if (m_bAutoWidth) {
        // Never past the limit: the rectangle is hit-tested before the next paint narrows it.
        m_rc.right = m_rc.left + (m_nMaxWidth > 0 && m_nMaxWidth < kMeasuringWidth
                                      ? m_nMaxWidth
                                      : kMeasuringWidth);
    }
}

void CKXLabel::Changed(bool redraw) {
    m_bFontDirty = true;
    if (redraw) {
        Invalidate();
    }
}

// Resetting m_nTextWidth makes GetTextWidth measure again.
void CKXLabel::SetText(const std::wstring& text, bool redraw) {
    WidenForMeasuring();
    m_strText = text;
    m_nTextWidth = -1;
    Changed(redraw);
}

void CKXLabel::SetFontHeight(int height, bool redraw) {
    WidenForMeasuring();
    m_nFontHeight = height;
    Changed(redraw);
}

void CKXLabel::SetFontName(const std::wstring& face, bool redraw) {
    WidenForMeasuring();
    m_strFontName = face;
    Changed(redraw);
}

// Does not call WidenForMeasuring, since an underline leaves the text's extent unchanged.
void CKXLabel::SetUnderline(bool underline, bool redraw) {
    m_bUnderline = underline ? 1 : 0;
    Changed(redraw);
}

std::wstring CKXLabel::GetText() const { return m_strText; }

// An unchanged colour returns without marking the font dirty or repainting.
void CKXLabel::SetTextColor(COLORREF color, bool redraw) {
    if (color == m_crText) {
        return;
    }
    m_crText = color;
    Changed(redraw);
}

// Takes ownership and deletes the previous font. Its quality is not recorded, so if the owner's
// quality differs from m_dwFontQuality, UpdateFont replaces this font at the next paint.
void CKXLabel::SetFont(HFONT font) {
    if (m_hFont != nullptr) {
        DeleteObject(m_hFont);
    }
    m_hFont = font;
}

// Turns automatic width off, so the rectangle stays fixed and centring has room to work in.
void CKXLabel::SetCenter() {
    m_uFormat = DT_CENTER;
    m_bAutoWidth = false;
}

void CKXLabel::SetAutoWidth(bool on, int maxWidth) {
    m_bAutoWidth = on;
    m_nMaxWidth = maxWidth;
}

// A weight of 0 asks CreateFontW for its default weight.
void CKXLabel::SetBold(bool bold, bool redraw) {
    const int weight = bold ? FW_BOLD : 0;
    if (weight == m_nWeight) {
        return;
    }
    m_nWeight = weight;
    Changed(redraw);
}

void CKXLabel::UpdateFont() {
    // The owner may become colour-keyed after the font was made.
    const DWORD quality = FontQualityFor(m_hWndOwner);
    // Returns early when the font is clean and either no font exists or the quality matches. A
    // clean label with no font stays without one, and the context's current font is used.
    if (!m_bFontDirty && (m_hFont == nullptr || quality == m_dwFontQuality)) {
        return;
    }
    if (m_hFont != nullptr) {
        DeleteObject(m_hFont);
    }
    m_hFont = CreateFontW(m_nFontHeight, 0, 0, 0, m_nWeight, 0, static_cast<DWORD>(m_bUnderline),
                          0, 0, 0, 0, quality, FF_SWISS, m_strFontName.c_str());
    m_dwFontQuality = quality;
    m_bFontDirty = false;
}

// DT_CALCRECT fits the copied rectangle to the text without drawing anything; only its right edge
// and the returned height are used.
LONG CKXLabel::MeasureRight(HDC dc, const std::wstring& text, int* height) const {
    RECT measured = m_rc;
    *height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT);
    return measured.right;
}

// Candidates "...", "a...", "ab..." and so on are measured in turn. The loop stops at the first
// whose right edge plus 16 passes m_rc.right and returns that candidate. If none does, the text
// minus its last character, plus "...", comes back. The empty prefix is always tried, even for
// empty text.
std::wstring CKXLabel::Shortened(HDC dc, const std::wstring& text, LONG measuredRight,
                                 int* height) const {
    if (measuredRight <= m_rc.right) {
        return text;
    }
    std::wstring candidate;
    for (std::size_t kept = 0; kept == 0 || kept < text.size(); ++kept) {
        candidate = text.substr(0, kept) + kEllipsis;
        if (MeasureRight(dc, candidate, height) + kShortenSlack > m_rc.right) {
            break;
        }
    }
    return candidate;
}

void CKXLabel::DrawTextCentred(HDC dc, const std::wstring& text, int height, UINT format) const {
    RECT box = m_rc;
    // Shrinks top and bottom by half the spare height; a rectangle 30 high holding text 20 high
    // loses 5 on each side.
    InflateRect(&box, 0, -((m_rc.bottom - m_rc.top - height) / 2));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
}

// The caller must pass the result to RestoreDC, which undoes the mode, colour and font selected
// here.
int CKXLabel::SelectTextLook(HDC dc) {
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, m_crText);
    UpdateFont();
    if (m_hFont != nullptr) {
        SelectObject(dc, m_hFont);
    }
    return saved;
}

void CKXLabel::Draw(HDC dc) {
    const int saved = SelectTextLook(dc);
    int height = 0;
    const LONG measuredRight = MeasureRight(dc, m_strText, &height);
    // Sets the rectangle to the measured width, capped at m_nMaxWidth when that is positive.
    // Shortened then compares against the new edge, so an auto-width label is shortened only when
    // the cap cut it.
    if (m_bAutoWidth) {
        const LONG width = measuredRight - m_rc.left;
        m_rc.right = m_rc.left + (m_nMaxWidth > 0 && width > m_nMaxWidth ? m_nMaxWidth : width);
    }
    const std::wstring shown = Shortened(dc, m_strText, measuredRight, &height);
    DrawTextCentred(dc, shown, height, m_uFormat);
    RestoreDC(dc, saved);
}

// The width is cached until SetText resets it. It is measured on the owner's window context with
// the label's font and counted from m_rc.left.
int CKXLabel::GetTextWidth() {
    if (m_nTextWidth >= 0) {
        return m_nTextWidth;
    }
    HDC dc = GetDC(m_hWndOwner);
    const int saved = SelectTextLook(dc);
    int height = 0;
    m_nTextWidth = MeasureRight(dc, m_strText, &height) - m_rc.left;
    RestoreDC(dc, saved);
    ReleaseDC(m_hWndOwner, dc);
    return m_nTextWidth;
}
