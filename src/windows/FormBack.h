// The layered window behind the login window: the login screen's artwork with per-pixel alpha.
// It carries the task-bar button, and it and the login window keep each other's position.
#pragma once

#include "ui/KXForm.h"

class ClientHost;

class CFormBack : public CKXForm {
public:
    explicit CFormBack(ClientHost& host);

    LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual bool OnCreate();

private:
    ClientHost& m_host;

    void PaintLayered();
    // Brings the login window to this window's client origin.
    void MoveLoginWindowHere(UINT flags);
};
