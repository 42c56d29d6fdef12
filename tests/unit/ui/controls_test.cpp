/*
 * Exercises the form's label, button, image and progress-bar controls on the fake platform and
 * checks what they draw. Each test puts controls on one 600 by 200 form, paints it, and reads back
 * the draw operations and calls the fake recorded. The fake measures every character as 10 pixels
 * wide, so expected widths and shortenings follow from character counts. Recorded operations pile
 * up until cleared, so tests clear them before the paint they inspect. The derived button fixture
 * registers bitmaps and places one button before each of its tests.
 */
#include <gtest/gtest.h>

#include "ui/FormFixture.h"
#include "ui/KXButton.h"
#include "ui/KXImage.h"
#include "ui/KXLabel.h"
#include "ui/KXProgressBar.h"

namespace fake = plat::fake;

namespace {

class Controls : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        // Fixed 10-pixel characters make every expected width a character count times ten; for
        // example, eight characters measure 80.
        fake::SetCharWidth(10);
        Open(m_form, 600, 200);
        ShowWindow(m_form.GetHwnd(), SW_SHOWNORMAL);
    }
    // The texts drawn on the form since the last call.
    std::vector<fake::DrawOp> Drawn(const std::string& kind) {
        // Keeps only the operations of the given kind but clears the whole record. Calling it and
        // ignoring the result therefore resets the record before a paint.
        std::vector<fake::DrawOp> ops;
        for (const fake::DrawOp& op : fake::DrawOps(m_form.GetHwnd())) {
            if (op.kind == kind) {
                ops.push_back(op);
            }
        }
        fake::ClearDrawOps();
        return ops;
    }
    // An ASSERT in a void helper leaves only this helper on failure; the calling test carries on.
    void Paint() { ASSERT_TRUE(fake::Paint(m_form.GetHwnd())); }

    CKXForm m_form;
};

TEST_F(Controls, LabelWidthAndShortening) {
    // Right edges follow from a left edge of 100 plus 10 pixels per character: 40 characters give
    // 500, eight give 180, and empty text gives 100. A capped or fixed 100-pixel box shows
    // "abcdef..." once the whole text would overflow it, while ten characters fill it exactly.
    const struct {
        const char* name;
        std::wstring text;
        bool autoWidth;
        int maxWidth;
        LONG right;  // of a box starting at 100 (fixed boxes end at 200)
        std::wstring shown;
    } cases[] = {
        {"automatic, no maximum, never shortened", std::wstring(40, L'x'), true, 0, 500,
         std::wstring(40, L'x')},
        {"automatic, capped", L"abcdefghijklmno", true, 100, 200, L"abcdef..."},
        {"automatic, under the cap", L"abcdefgh", true, 100, 180, L"abcdefgh"},
        {"fixed box fits", L"abcdefghij", false, 0, 200, L"abcdefghij"},
        {"fixed box too small", L"abcdefghijk", false, 0, 200, L"abcdef..."},
        {"empty text", L"", true, 0, 100, L""},
    };
    for (const auto& c : cases) {
        CKXLabel label;
        label.SetRect(RECT{100, 10, 200, 40});
        label.SetAutoWidth(c.autoWidth, c.maxWidth);
        label.SetText(c.text, false);
        // Replacing the child list makes the paint draw only this case's label. The list is
        // emptied again at the end because the label dies with the iteration.
        m_form.m_children.assign(1, &label);
        label.SetOwner(m_form.GetHwnd());
        // Drops anything recorded before this paint, so exactly one DrawText from this paint is
        // expected.
        fake::ClearDrawOps();
        Paint();
        EXPECT_EQ(label.GetRect().right, c.right) << c.name;
        std::vector<fake::DrawOp> texts = Drawn("DrawText");
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0].text, c.shown) << c.name;
        m_form.m_children.clear();
    }
}

TEST_F(Controls, ABoxTooNarrowEvenForTheDotsShowsTheDots) {
    // A 20-pixel box holds two characters but not the 30-pixel "...", yet the test expects the
    // dots alone rather than cut-off text or nothing.
    CKXLabel label;
    label.SetAutoWidth(false, 0);
    label.SetRect(RECT{0, 0, 20, 20});
    label.SetText(L"abcdef", false);
    m_form.AddControl(&label);
    Paint();
    EXPECT_EQ(Drawn("DrawText").at(0).text, L"...");
}

TEST_F(Controls, LabelLookIsVerticallyCentredInItsOwnFont) {
    CKXLabel label;
    m_form.AddControl(&label);
    label.SetRect(RECT{498, 428, 818, 454});
    label.SetTextColor(0x00FFFF, false);
    label.SetUnderline(true, false);
    // The height 26 equals 454 − 428, so centring in the label's own font puts the text box
    // exactly on the label's top and bottom.
    label.SetFontHeight(26, true);
    label.SetText(L"abc", true);
    std::vector<fake::DrawOp> texts = Drawn("DrawText");
    ASSERT_FALSE(texts.empty());
    const fake::DrawOp& last = texts.back();
    ASSERT_TRUE(last.font.has_value());
    EXPECT_EQ(last.font->face, L"微软雅黑");
    EXPECT_EQ(last.font->height, 26);
    EXPECT_TRUE(last.font->underline);
    EXPECT_EQ(last.textColor, 0x00FFFFu);
    EXPECT_EQ(last.bkMode, TRANSPARENT);
    EXPECT_EQ(last.dest.top, 428);  // the box is exactly the font's height
    EXPECT_EQ(last.dest.bottom, 454);
}

// Text on a colour-keyed form is drawn unsmoothed, also where the key came after the first paint;
// elsewhere the system smooths it.
TEST_F(Controls, TextIsUnsmoothedExactlyOnColourKeyedForms) {
    CKXLabel label;
    m_form.AddControl(&label);
    label.SetRect(RECT{10, 10, 300, 36});
    label.SetText(L"abc", true);
    const HWND hwnd = m_form.GetHwnd();
    const struct {
        const char* what;
        DWORD exStyle;
        DWORD layeredFlags;  // 0: SetLayeredWindowAttributes not called
        DWORD quality;
    } steps[] = {
        {"plain", 0, 0, DEFAULT_QUALITY},
        {"layered, per-pixel alpha", WS_EX_LAYERED, 0, DEFAULT_QUALITY},
        {"colour-keyed", WS_EX_LAYERED, LWA_COLORKEY, NONANTIALIASED_QUALITY},
        {"constant alpha only", WS_EX_LAYERED, 2 /* LWA_ALPHA */, DEFAULT_QUALITY},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // The style is replaced at each step, but layered attributes are set only when a step
        // gives flags. The steps therefore depend on their order: the constant-alpha step replaces
        // the colour key set just before it.
        SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(step.exStyle));
        if (step.layeredFlags != 0) {
            SetLayeredWindowAttributes(hwnd, 0xFF80FF, 0, step.layeredFlags);
        }
        // Discards operations from the previous step and from SetText, so only this paint's text
        // is judged.
        Drawn("DrawText");
        Paint();
        const std::vector<fake::DrawOp> texts = Drawn("DrawText");
        ASSERT_FALSE(texts.empty());
        ASSERT_TRUE(texts.back().font.has_value());
        EXPECT_EQ(texts.back().font->quality, step.quality);
    }
}

TEST_F(Controls, SettersThatChangeNothingDoNotRepaint) {
    CKXLabel label;
    m_form.AddControl(&label);
    label.SetRect(RECT{0, 0, 100, 20});
    // Counting starts here. Setting the colour and weight the label already has must neither
    // redraw nor mark the font dirty, while a real change to bold redraws once.
    fake::ClearCalls();
    label.SetTextColor(0xFFFFFF, true);  // the current colour
    label.SetBold(false, true);          // the current weight
    EXPECT_TRUE(fake::CallsTo("RedrawWindow").empty());
    EXPECT_FALSE(label.m_bFontDirty);
    label.SetBold(true, true);
    EXPECT_EQ(fake::CallsTo("RedrawWindow").size(), 1u);
    EXPECT_EQ(label.m_nWeight, FW_BOLD);
}

class Buttons : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        // All four ids are registered at 32 by 28, the size of the button's rectangle, 100..132 by
        // 1..29.
        for (int id : {141, 160, 143, 162}) {
            fake::RegisterBitmap(id, 32, 28);
        }
        // The normal set uses 141 for normal and 160 for hover and pressed. The alternate set uses
        // 143 and 162, so the shown id tells which set and state were drawn.
        m_button.LoadBitmaps(nullptr, 141, 160, 160);
        m_button.m_hBmpAltNormal = LoadBitmapW(nullptr, MAKEINTRESOURCEW(143));
        m_button.m_hBmpAltHover = LoadBitmapW(nullptr, MAKEINTRESOURCEW(162));
        m_button.m_hBmpAltPressed = LoadBitmapW(nullptr, MAKEINTRESOURCEW(162));
        m_button.SetRect(RECT{100, 1, 132, 29});
        m_form.AddControl(&m_button);
        fake::ClearDrawOps();
    }
    int ShownId() {
        std::vector<fake::DrawOp> blits = Drawn("TransparentBlt");
        // Yields the source of the latest transparent blit, or 0 when none was drawn since the
        // last read.
        return blits.empty() ? 0 : blits.back().sourceId;
    }

    CKXButton m_button;
};

TEST_F(Buttons, StatesFollowTheMouseAndRepaintAtOnce) {
    EXPECT_EQ(m_button.GetClassName(), L"CKXButton");
    EXPECT_EQ(m_button.GetBitmapWidth(), 32);
    POINT inside{110, 10};
    POINT outside{300, 10};
    const struct {
        const char* event;
        int state;
        int shown;
    } steps[] = {{"move in", 1, 160}, {"down", 2, 160}, {"up", 3, 160}, {"move out", 0, 141}};
    // Releasing inside moves to state 3 rather than back to 0 and still shows 160; only moving
    // outside returns to state 0 and bitmap 141.
    for (const auto& step : steps) {
        const std::string event = step.event;
        if (event == "move in") {
            m_button.OnMouseMove(0, &inside);
        } else if (event == "down") {
            m_button.OnLButtonDown(0, &inside);
        } else if (event == "up") {
            m_button.OnLButtonUp(0, &inside);
        } else {
            m_button.OnMouseMove(0, &outside);
        }
        EXPECT_EQ(m_button.m_nState, step.state) << step.event;
        EXPECT_EQ(ShownId(), step.shown) << step.event;
    }
    // State 4 repaints through a colour-keyed blit over the button's full width, ending at 132.
    m_button.SetState(4);
    const fake::DrawOp keyed = Drawn("TransparentBlt").back();
    EXPECT_EQ(keyed.key, 0xFF80FFu);
    EXPECT_EQ(keyed.dest.right, 132);
}

TEST_F(Buttons, SameStateDoesNotRepaintAndStateFourSwitchesTheSet) {
    POINT inside{110, 10};
    m_button.OnMouseMove(0, &inside);
    fake::ClearCalls();
    // Setting the state already held records no RedrawWindow.
    m_button.SetState(1);
    EXPECT_TRUE(fake::CallsTo("RedrawWindow").empty());

    // With the alternate set on, state 4 redraws but keeps the stored state 1, so the alternate
    // hover bitmap 162 is shown. A second 4 redraws again, giving two redraws.
    m_button.m_bAltBitmaps = true;
    m_button.SetState(4);
    EXPECT_EQ(m_button.m_nState, 1);
    EXPECT_EQ(ShownId(), 162);  // the alternate hover bitmap
    m_button.SetState(4);
    EXPECT_EQ(fake::CallsTo("RedrawWindow").size(), 2u);  // 4 always repaints
}

TEST_F(Buttons, MissingBitmapsDrawNothingAndMeasureZero) {
    CKXButton missing;
    // Ids 999 and 998 are never registered, so the button has no bitmaps, measures 0 by 0, and no
    // transparent blit targets its 10-pixel rectangle.
    missing.LoadBitmaps(nullptr, 999, 998, 998);
    missing.SetRect(RECT{0, 0, 10, 10});
    m_form.AddControl(&missing);
    Paint();
    EXPECT_EQ(missing.GetBitmapWidth(), 0);
    EXPECT_EQ(missing.GetBitmapHeight(), 0);
    for (const fake::DrawOp& op : Drawn("TransparentBlt")) {
        EXPECT_NE(op.dest.right, 10);
    }
}

TEST_F(Controls, ImagesStretchKeyedOrOpaqueFromTheOrigin) {
    fake::RegisterBitmap(148, 65, 38);
    fake::RegisterBitmap(136, 29, 30);
    CKXImage strip;
    CKXImage back;
    ASSERT_TRUE(strip.LoadFromResource(nullptr, 148));
    strip.m_bTransparent = true;
    strip.SetRect(RECT{0, 0, 600, 38});
    ASSERT_TRUE(back.LoadFromResource(nullptr, 136));
    back.SetRect(RECT{0, 0, 600, 200});
    // Controls paint in the order added. The opaque background comes first, its 29-pixel-wide
    // source stretched with SRCCOPY; the keyed strip follows, blitted transparently across the
    // form's 600 pixels at its 38-pixel height.
    m_form.AddControl(&back);
    m_form.AddControl(&strip);
    Paint();
    std::vector<fake::DrawOp> ops = fake::DrawOps(m_form.GetHwnd());
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, "StretchBlt");
    EXPECT_EQ(ops[0].sourceId, 136);
    EXPECT_EQ(ops[0].source.right, 29);
    EXPECT_EQ(ops[0].rop, SRCCOPY);
    EXPECT_EQ(ops[1].kind, "TransparentBlt");
    EXPECT_EQ(ops[1].sourceId, 148);
    EXPECT_EQ(ops[1].dest.right, 600);
    EXPECT_EQ(ops[1].dest.bottom, 38);
    // Loading an unregistered id fails.
    EXPECT_FALSE(CKXImage().LoadFromResource(nullptr, 997));
}

}  // namespace

namespace {

// The track covers the whole bar, the fill the part done from the left; a change repaints.
TEST_F(Controls, AProgressBarFillsItsShareFromTheLeft) {
    fake::RegisterBitmap(182, 8, 12);
    fake::RegisterBitmap(183, 8, 12);
    CKXProgressBar bar;
    ASSERT_TRUE(bar.LoadFromResource(nullptr, 182, 183));
    // The bar is 200 pixels wide from x = 20, so the fill ends at 20 + 200 × percent / 100; for
    // example, 37 percent gives 74 pixels and a right edge of 94. The test expects 150 to stop at
    // 220, and −5, like 0, to draw no fill, leaving only the track.
    bar.SetRect(RECT{20, 60, 220, 72});
    m_form.AddControl(&bar);
    const struct {
        int percent;
        int fillRight;  // 0: no fill drawn
    } steps[] = {{0, 0}, {37, 94}, {100, 220}, {150, 220}, {-5, 0}};
    for (const auto& step : steps) {
        bar.SetPercent(step.percent, false);
        fake::ClearDrawOps();
        Paint();
        std::vector<fake::DrawOp> ops = Drawn("TransparentBlt");
        ASSERT_EQ(ops.size(), step.fillRight == 0 ? 1u : 2u) << step.percent;
        EXPECT_EQ(ops[0].sourceId, 182);
        EXPECT_EQ(ops[0].dest.left, 20);
        EXPECT_EQ(ops[0].dest.right, 220);
        if (step.fillRight != 0) {
            EXPECT_EQ(ops[1].sourceId, 183);
            EXPECT_EQ(ops[1].dest.left, 20);
            EXPECT_EQ(ops[1].dest.right, step.fillRight) << step.percent;
            EXPECT_EQ(ops[1].dest.top, 60);
            EXPECT_EQ(ops[1].dest.bottom, 72);
        }
    }
    fake::ClearCalls();
    bar.SetPercent(50, true);
    // The repeated value 50 is expected to cause no second redraw.
    bar.SetPercent(50, true);
    EXPECT_EQ(fake::CallsTo("RedrawWindow").size(), 1u);
    // A fill id that was never registered makes the whole load fail, even though track 182 exists.
    EXPECT_FALSE(CKXProgressBar().LoadFromResource(nullptr, 182, 997));
}

}  // namespace
