#pragma once

#include <cstdint>
#include <string>

// Every occurrence, scanning on after each inserted replacement. An empty find changes nothing.
std::wstring ReplaceAll(std::wstring text, const std::wstring& find, const std::wstring& replacement);

// strftime of the local calendar time, at most 127 characters; empty when conversion or
// formatting fails.
std::wstring FormatLocalTime(const std::wstring& pattern, std::int64_t seconds);

// An installer's value made safe for a query: space, control characters, "#", "&", "%" and every
// character outside ASCII become %XX of their UTF-8 bytes; everything else, "=", "+" and "/"
// included, stays as it is, so the values that always went out whole go out byte for byte.
std::wstring EscapeQueryValue(const std::wstring& value);
