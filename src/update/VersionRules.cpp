/*
 * Turns version strings into ints and applies the offer rules. VersionToInt drops the dots and
 * reads the rest with ParseInt. IsVersionInRange and ShouldOfferUpgrade compare those ints with
 * CLIENT_VERSION, so a string that does not parse counts as 0.
 */
#include "update/VersionRules.h"

#include <cstdint>
#include <cwctype>
#include <limits>

#include "base/ClientVersion.h"
#include "base/TextUtil.h"

// Skips leading white space, takes one sign, then reads digits up to the first non-digit: " -12ab"
// is -12.
int ParseInt(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<std::wint_t>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    if (i >= text.size() || text[i] < L'0' || text[i] > L'9') {
        return 0;
    }
    // The negative limit is one larger, so the int minimum parses exactly; any overflow gives 0.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                        : std::numeric_limits<int>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > limit) {
            return 0;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

int VersionToInt(const std::wstring& version) { return ParseInt(ReplaceAll(version, L".", L"")); }

// "a,,b," gives "a", "", "b"; empty text gives no pieces.
std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::size_t start = 0;
    for (std::size_t sep = text.find(separator); sep != std::wstring::npos;
         sep = text.find(separator, start)) {
        pieces.push_back(text.substr(start, sep - start));
        start = sep + 1;
    }
    if (start < text.size()) {
        pieces.push_back(text.substr(start));
    }
    return pieces;
}

bool IsVersionInRange(const std::wstring& range) {
    if (range.empty()) {
        return true;
    }
    for (const std::wstring& item : SplitText(range, L',')) {
        // Bounds are inclusive. An item with more than one '-', or one ending in '-', splits into
        // some number of pieces other than two and matches nothing.
        if (item.find(L'-') != std::wstring::npos) {
            std::vector<std::wstring> bounds = SplitText(item, L'-');
            if (bounds.size() == 2 && ParseInt(bounds[0]) <= CLIENT_VERSION &&
                ParseInt(bounds[1]) >= CLIENT_VERSION) {
                return true;
            }
        } else if (ParseInt(item) == CLIENT_VERSION) {
            return true;
        }
    }
    return false;
}

bool IsComparableVersion(const std::wstring& version) {
    const std::vector<std::wstring> parts = SplitText(version, L'.');
    auto digits = [](const std::wstring& part) {
        return !part.empty() &&
               part.find_first_not_of(L"0123456789") == std::wstring::npos;
    };
    // The size test comes first, so back() is never reached on an empty string. The trailing-dot
    // test is needed because SplitText drops the empty piece after a final dot, which would leave
    // "3.0.0.1." with four parts.
    if (parts.size() != 4 || version.back() == L'.' || !digits(parts[0]) || parts[0].size() > 4 ||
        parts[0][0] == L'0') {
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() != 1 || !digits(parts[i])) {
            return false;
        }
    }
    return true;
}

bool ShouldOfferUpgrade(const std::wstring& current, const std::wstring& range,
                        const std::wstring& last) {
    const int remote = VersionToInt(current);
    // A current version that does not parse is never offered.
    if (remote == 0) {
        return false;
    }
    const int previous = VersionToInt(last);
    return remote > CLIENT_VERSION && previous < remote && IsVersionInRange(range);
}
