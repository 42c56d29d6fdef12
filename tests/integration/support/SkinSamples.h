// What the toolkit tests on a real display show: the background window with its artwork, and the
// login window's retry text.
#pragma once

#include "app/GlobalModule.h"
#include "platform/resources.h"
#include "support/Pump.h"
#include "ui/KXLabel.h"
#include "ui/Placement.h"

namespace testing_support {

// The background window with the login screen's artwork, centred on the screen; returns the
// artwork (PNG 170) decoded, empty where the resource is missing.
inline plat::ImageBgra ShowBackgroundWindow(CGlobalModule& module) {
    module.m_formBack.SetRect(RECT{0, 0, 1024, 700});
    module.m_formBack.PrepareArtwork();  // decoded on a thread of its own, as at the client's start
    if (!module.m_formBack.OnCreate()) {
        return {};
    }
    ShowFormCentered(module.m_formBack, false, false);
    Pump(400);
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(170), L"PNG");
    if (resource == nullptr) {
        return {};
    }
    return plat::DecodePng(LockResource(LoadResource(nullptr, resource)),
                           SizeofResource(nullptr, resource));
}

// The login window's retry text as the login window sets it up, at rect.
inline void SetUpRetryText(CKXLabel& label, const RECT& rect) {
    label.SetRect(rect);
    label.SetTextColor(0x00FFFF, false);
    label.SetUnderline(true, false);
    label.SetFontHeight(26, false);
    label.SetText(L"检测到您的网络异常，点击这里重试！", false);
}

}  // namespace testing_support
