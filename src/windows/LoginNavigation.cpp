/*
 * Reads markers from a navigation address with plain substring searches: a key matches anywhere in
 * the address.
 */
#include "windows/LoginNavigation.h"

std::wstring GetQueryValue(const std::wstring& key, const std::wstring& address) {
    const std::wstring marker = key + L"=";
    const std::size_t at = address.find(marker);
    if (at == std::wstring::npos) {
        return {};
    }
    const std::wstring rest = address.substr(at + marker.size());
    // The value ends at the next '&', so "wd_server=7&x=1" gives "7". The user name at 921, by
    // contrast, runs to the end of the address.
    return rest.substr(0, rest.find(L'&'));
}

LoginNavigation ReadLoginNavigation(const std::wstring& address) {
    static const std::wstring kUserMarker = L"wd_username=";
    LoginNavigation navigation;
    const std::size_t user = address.find(kUserMarker);
    if (user != std::wstring::npos) {
        navigation.hasUserName = true;
        navigation.userName = address.substr(user + kUserMarker.size());
    }
    navigation.entersGame = address.find(L"wd_entergame=1") != std::wstring::npos;
    if (navigation.entersGame) {
        navigation.gameServer = GetQueryValue(L"wd_server", address);
    }
    return navigation;
}
