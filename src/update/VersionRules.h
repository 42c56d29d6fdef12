// The rules that judge the platform's version file against the running client and the version
// last handed to the upgrader.
#pragma once

#include <string>
#include <vector>

// A decimal int as a standard input stream reads it; 0 for no number or one out of range.
int ParseInt(const std::wstring& text);
// The dots removed, then ParseInt: "3.0.0.1" is 3001.
int VersionToInt(const std::wstring& version);
// Pieces between separators, empty ones included; the rest after the last separator only when
// it is not empty.
std::vector<std::wstring> SplitText(const std::wstring& text, wchar_t separator);
// "upgraderange": single numbers and low-high ranges, comma-separated; empty allows every version.
bool IsVersionInRange(const std::wstring& range);
// Four dotted parts that VersionToInt orders as the parts themselves: the first 1 to 9999 without
// a leading zero, the other three one digit each ("3.0.0.1"). "3.0.0.10" is not: it reads 30010,
// above "3.0.1.0" (3010). Signed version files must name their version so.
bool IsComparableVersion(const std::wstring& version);
bool ShouldOfferUpgrade(const std::wstring& current, const std::wstring& range,
                        const std::wstring& last);
