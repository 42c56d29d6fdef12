#include "base/TextUtil.h"

#include <ctime>
#include <cwchar>

#include "platform/system.h"
#include "platform/text.h"

std::wstring ReplaceAll(std::wstring text, const std::wstring& find,
                        const std::wstring& replacement) {
    if (find.empty()) {
        return text;
    }
    for (std::size_t pos = text.find(find); pos != std::wstring::npos;
         pos = text.find(find, pos + replacement.size())) {
        text.replace(pos, find.size(), replacement);
    }
    return text;
}

std::wstring FormatLocalTime(const std::wstring& pattern, std::int64_t seconds) {
    std::tm local{};
    if (!plat::ToLocalTime(seconds, local)) {
        return {};
    }
    wchar_t buffer[128];
    const std::size_t length = std::wcsftime(buffer, 128, pattern.c_str(), &local);
    // A text that does not fit is a failure. The C library of Windows under Wine fills the buffer
    // and answers its size instead of 0, which would give 128 characters without their end.
    if (length >= 128) {
        return {};
    }
    return std::wstring(buffer, length);
}

std::wstring EscapeQueryValue(const std::wstring& value) {
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring escaped;
    for (unsigned char byte : plat::ToUtf8(value)) {
        if (byte <= 0x20 || byte >= 0x7F || byte == '#' || byte == '&' || byte == '%') {
            escaped += L'%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        } else {
            escaped += static_cast<wchar_t>(byte);
        }
    }
    return escaped;
}
