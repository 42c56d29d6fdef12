// The layered window behind the login window: the login screen's artwork with per-pixel alpha.
// It carries the task-bar button, and it and the login window keep each other's position.
#pragma once

#include <future>

#include "platform/resources.h"
#include "ui/KXForm.h"

class ClientHost;

class CFormBack : public CKXForm {
public:
    explicit CFormBack(ClientHost& host);

    LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Starts decoding the artwork on a thread of its own, for OnCreate to take; without it,
    // OnCreate decodes it itself. The start calls it before the window thread's own long work.
    void PrepareArtwork();
    virtual bool OnCreate();

private:
    ClientHost& m_host;
    std::future<plat::ImageBgra> m_artwork;

    void PaintLayered();
    // Brings the login window to this window's client origin.
    void MoveLoginWindowHere(UINT flags);
};
