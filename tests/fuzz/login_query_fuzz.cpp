// Any address the login page navigates to: the capture never fails, takes the name and the
// server from where the markers are, and an address made of a player's name, a server and the
// entering marker gives back exactly that name's tail and that server.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "windows/LoginNavigation.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::wstring& address) {
    std::fprintf(stderr, "login_query_fuzz: %s: %s\n", what, plat::ToUtf8(address).c_str());
    std::abort();
}

bool EndsWith(const std::wstring& text, const std::wstring& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::wstring prefix = plat::FromUtf8(input.ConsumeRandomLengthString(512));
    const std::wstring name = plat::FromUtf8(input.ConsumeRandomLengthString(128));
    const std::wstring server = plat::FromUtf8(input.ConsumeRandomLengthString(64));
    const std::wstring address = plat::FromUtf8(input.ConsumeRemainingBytesAsString());

    // Any address.
    const LoginNavigation any = ReadLoginNavigation(address);
    if (any.hasUserName != (address.find(L"wd_username=") != std::wstring::npos) ||
        (any.hasUserName && !EndsWith(address, L"wd_username=" + any.userName)) ||
        any.entersGame != (address.find(L"wd_entergame=1") != std::wstring::npos)) {
        Fail("the name or the step into the game read from elsewhere", address);
    }
    if (!any.entersGame ? !any.gameServer.empty()
                        : any.gameServer.find(L'&') != std::wstring::npos ||
                              (!any.gameServer.empty() &&
                               address.find(L"wd_server=" + any.gameServer) == std::wstring::npos)) {
        Fail("a game server that the address does not name", address);
    }

    // The platform's entering address after a page address free of the markers.
    if (prefix.find(L"wd_") != std::wstring::npos || name.find(L"wd_") != std::wstring::npos ||
        server.find_first_of(L"&") != std::wstring::npos ||
        server.find(L"wd_") != std::wstring::npos) {
        return 0;
    }
    const std::wstring entering =
        prefix + L"?wd_username=" + name + L"&wd_server=" + server + L"&wd_entergame=1";
    const LoginNavigation navigation = ReadLoginNavigation(entering);
    if (!navigation.hasUserName || !navigation.entersGame ||
        navigation.userName != name + L"&wd_server=" + server + L"&wd_entergame=1" ||
        navigation.gameServer != server) {
        Fail("the entering address's name or server not as the page gave them", entering);
    }
    return 0;
}
