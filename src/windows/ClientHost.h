// What the client's windows need of the application that owns them: the values it read at
// start, the partner windows, the player taken from the login page, and the work that follows
// the login page's events.
#pragma once

#include <string>

#include "platform/window.h"

class CKXForm;
class StatisticsReporter;

class ClientHost {
public:
    // Every window of the client is made of this one registered class.
    virtual HINSTANCE GetInstance() const = 0;
    virtual const wchar_t* GetWindowClass() const = 0;
    virtual const wchar_t* GetTitle() const = 0;
    // The installer's choice that the login windows stay above every other window.
    virtual bool IsTopMost() const = 0;

    virtual std::wstring GetLoginUrl() const = 0;
    // The payment page with the player's game server and user name.
    virtual std::wstring GetPayUrl() const = 0;
    virtual void SetUserName(const std::wstring& userName) = 0;
    virtual void SetGameServer(const std::wstring& gameServer) = 0;

    // The login window and the background window behind it, which follow each other.
    virtual HWND GetLoginWindow() const = 0;
    virtual CKXForm& GetBackForm() = 0;

    // Whether this installation ever sent its activation report, and the reporter that sends it.
    virtual bool IsActivated() const = 0;
    virtual void SetActivated() = 0;
    virtual StatisticsReporter& GetStats() = 0;
    // Asks for the version file, once per process.
    virtual void CheckForUpdate() = 0;

protected:
    ~ClientHost() = default;
};
