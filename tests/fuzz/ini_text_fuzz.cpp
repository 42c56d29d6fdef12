// Any settings file and any names: a write changes one line (or adds the key's lines) and keeps
// every other byte, reads back as written, leaves the other keys as they were, and a second
// identical write changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>

#include "platform/common/ini_text.h"
#include "platform/text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "ini_text_fuzz: %s\n", what);
    std::abort();
}

// What the profile functions give back for a written value: one line, trimmed, one pair of
// surrounding quotes removed.
std::string AsRead(std::string value) {
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    const char* blanks = " \t\v\f";
    const std::size_t first = value.find_first_not_of(blanks);
    value = first == std::string::npos
                ? std::string()
                : value.substr(first, value.find_last_not_of(blanks) - first + 1);
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// The bytes of before that after changed lie within one line, and what came in its place holds
// at most the key's line, its section's line and the break the file's last line lacked.
void CheckOneLineChanged(const std::string& before, const std::string& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string removed = before.substr(prefix, before.size() - suffix - prefix);
    const std::string added = after.substr(prefix, after.size() - suffix - prefix);
    if (removed.find('\n') != std::string::npos) {
        Fail("a write changed bytes of more than one line");
    }
    if (std::count(added.begin(), added.end(), '\n') > 3) {
        Fail("a write added more lines than a key and its section");
    }
}

std::wstring Fold(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::wstring section = plat::FromUtf8(input.ConsumeRandomLengthString(64));
    const std::wstring key = plat::FromUtf8(input.ConsumeRandomLengthString(64));
    const std::string value = input.ConsumeRandomLengthString(256);
    const std::wstring otherSection = plat::FromUtf8(input.ConsumeRandomLengthString(64));
    const std::wstring otherKey = plat::FromUtf8(input.ConsumeRandomLengthString(64));
    const bool crlf = input.ConsumeBool();
    const std::string content = input.ConsumeRemainingBytesAsString();

    const std::optional<std::string> written =
        plat::ini::SetValue(content, section, key, value, crlf ? "\r\n" : "\n");
    if (!written) {
        return 0;  // names no line can carry: refused, nothing written
    }
    CheckOneLineChanged(content, *written);
    if (plat::ini::FindValue(*written, section, key) != AsRead(value)) {
        Fail("a write that does not read back");
    }
    if ((Fold(otherSection) != Fold(section) || Fold(otherKey) != Fold(key)) &&
        plat::ini::FindValue(*written, otherSection, otherKey) !=
            plat::ini::FindValue(content, otherSection, otherKey)) {
        Fail("a write changed another key");
    }
    if (plat::ini::SetValue(*written, section, key, value, crlf ? "\r\n" : "\n") != written) {
        Fail("writing the same value twice changed the file the second time");
    }
    return 0;
}
