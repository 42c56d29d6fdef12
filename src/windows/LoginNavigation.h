// What the login page's navigations tell the client: the player's name, the game server and the
// step into the game, read from the address the page navigates to.
#pragma once

#include <string>

// The value of key's first "key=" anywhere in the address, up to the next "&"; empty when absent.
std::wstring GetQueryValue(const std::wstring& key, const std::wstring& address);

struct LoginNavigation {
    // Everything after the first "wd_username=", the later parameters included; the name the
    // client had stays when the address has none.
    bool hasUserName = false;
    std::wstring userName;
    bool entersGame = false;  // "wd_entergame=1" anywhere in the address
    std::wstring gameServer;  // "wd_server" when entering the game, else empty
};

LoginNavigation ReadLoginNavigation(const std::wstring& address);
