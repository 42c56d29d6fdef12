/*
 * Reads and edits INI-style profile text as raw bytes. SplitLines cuts the content into Line
 * records holding byte offsets and the name and value that Classify found. Locate walks those
 * records to find a key among all sections of the given name, and also notes where the first such
 * section's text ends. FindValue and SetValue both take these two steps; SetValue then splices new
 * text at the recorded offsets and copies every other byte unchanged.
 */
#include "platform/common/ini_text.h"

#include <cctype>
#include <cstdint>
#include <cwctype>
#include <vector>

#include "platform/text.h"

namespace plat::ini {

namespace {

enum class Kind { kOther, kSection, kKey };

// Offsets index the whole content, and name and value are views into it, so they are valid only
// while that content lives.
struct Line {
    std::size_t begin = 0;  // first byte of the line
    std::size_t end = 0;    // one past its last byte, line break excluded
    std::size_t next = 0;   // first byte of the following line
    Kind kind = Kind::kOther;
    // Locate ignores blank lines when it notes where a section's text ends.
    bool blank = true;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// The kind, name and value of one line's text (its break excluded).
void Classify(std::string_view text, Line& line) {
    text = Trim(text);
    line.blank = text.empty();
    if (!text.empty() && text.front() == '[') {
        // The name runs up to the last ']', so "[a]b]" is named "a]b"; with no ']' it runs to the
        // end, so "[Main" is named "Main".
        std::size_t close = text.rfind(']');
        line.kind = Kind::kSection;
        line.name = Trim(text.substr(1, close == 0 || close == std::string_view::npos
                                            ? std::string_view::npos
                                            : close - 1));
    } else if (!text.empty() && text.front() != ';') {
        // The key name ends at the first '=', so "a=b=c" is key "a" with value "b=c"; a line with
        // no '=' stays kOther and never matches a key.
        std::size_t equals = text.find('=');
        if (equals != std::string_view::npos) {
            line.kind = Kind::kKey;
            line.name = Trim(text.substr(0, equals));
            line.value = Trim(text.substr(equals + 1));
        }
    }
}

std::vector<Line> SplitLines(std::string_view content) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        Line line;
        line.begin = pos;
        // Content ending in '\n' yields no empty line after it, and empty content yields no lines.
        std::size_t newline = content.find('\n', pos);
        line.next = newline == std::string_view::npos ? content.size() : newline + 1;
        line.end = newline == std::string_view::npos ? content.size() : newline;
        if (line.end > line.begin && content[line.end - 1] == '\r') {
            --line.end;
        }
        std::string_view text = content.substr(line.begin, line.end - line.begin);
        // The UTF-8 byte order mark is skipped only for classification; begin stays 0, so the mark
        // remains among the first line's bytes.
        if (line.begin == 0 && text.substr(0, kBom.size()) == kBom) {
            text.remove_prefix(kBom.size());
        }
        Classify(text, line);
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

std::wstring Fold(std::wstring_view text) {
    std::wstring folded(text);
    for (wchar_t& c : folded) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return folded;
}

bool SameName(std::string_view raw, const std::wstring& folded) {
    return Fold(FromUtf8(raw)) == folded;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return line;
}

// Whether the line written for a name is read back as that name: a name with a line break, an
// "=" in a key, a leading ";" or "[" on a key, or blanks around it would be written where no read
// finds it, and every later write would add it again.
bool ReadsBack(const std::string& written, Kind kind, std::wstring_view name) {
    // For key "a=b" the written text is "a=b=", which classifies as key "a" and fails; for " x"
    // the trimmed name "x" differs from " x" and fails too.
    Line line;
    Classify(written, line);
    return line.kind == kind && SameName(line.name, Fold(name));
}

// The key's line among the sections of that name, or the section to add it to.
struct Place {
    const Line* keyLine = nullptr;
    const Line* lastOfSection = nullptr;
};

Place Locate(const std::vector<Line>& lines, std::wstring_view section, std::wstring_view key) {
    const std::wstring wantedSection = Fold(section);
    const std::wstring wantedKey = Fold(key);
    Place place;
    bool inSection = false;
    bool inFirstSection = false;
    for (const Line& line : lines) {
        if (line.kind == Kind::kSection) {
            bool matches = SameName(line.name, wantedSection);
            // inFirstSection holds only under the first header of the wanted name, because
            // lastOfSection is set there. A later header of that name is still searched for the
            // key but is never chosen as the place to add it.
            inFirstSection = matches && place.lastOfSection == nullptr;
            inSection = matches;
            if (inFirstSection) {
                place.lastOfSection = &line;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (line.kind == Kind::kKey && SameName(line.name, wantedKey)) {
            place.keyLine = &line;
            return place;
        }
        // Comments count as non-blank, so a new key goes after the section's last written line and
        // ahead of the blank lines that follow it.
        if (inFirstSection && !line.blank) {
            place.lastOfSection = &line;
        }
    }
    return place;
}

}  // namespace

std::optional<std::string> FindValue(std::string_view content, std::wstring_view section,
                                     std::wstring_view key) {
    std::vector<Line> lines = SplitLines(content);
    Place place = Locate(lines, section, key);
    if (place.keyLine == nullptr) {
        return std::nullopt;
    }
    return std::string(Unquote(place.keyLine->value));
}

std::optional<std::string> SetValue(std::string_view content, std::wstring_view section, std::wstring_view key,
                     std::string_view value, std::string_view newFileEol) {
    const std::string sectionLine = "[" + OneLine(ToUtf8(section)) + "]";
    const std::string keyName = OneLine(ToUtf8(key));
    if (!ReadsBack(sectionLine, Kind::kSection, section) ||
        !ReadsBack(keyName + "=", Kind::kKey, key)) {
        return std::nullopt;
    }
    std::vector<Line> lines = SplitLines(content);
    Place place = Locate(lines, section, key);
    // New lines follow the file's own line ends, judged by its first line.
    const std::size_t firstBreak = content.find('\n');
    // Content "[s]\r\nk=v" gives "\r\n"; content with no break at all, empty content included,
    // gets newFileEol.
    const std::string eol =
        firstBreak == std::string_view::npos ? std::string(newFileEol)
        : firstBreak > 0 && content[firstBreak - 1] == '\r' ? "\r\n"
                                                             : "\n";
    std::string out;
    out.reserve(content.size() + key.size() + value.size() + 16);
    if (place.keyLine != nullptr) {
        const Line& line = *place.keyLine;
        out.append(content.substr(0, line.begin));
        // The file's own name bytes are kept, so the key's case stays as written; indentation and
        // blanks around '=' are not kept, while the line break and everything after it are.
        out.append(line.name).append("=").append(OneLine(value));
        out.append(content.substr(line.end));
        return out;
    }
    const std::string keyLine = keyName + "=" + OneLine(value) + eol;
    if (place.lastOfSection != nullptr) {
        const Line& line = *place.lastOfSection;
        out.append(content.substr(0, line.next));
        if (content[line.next - 1] != '\n') {
            // The section's last line was the file's last, without a break (a lone CR is none).
            out.append(eol);
        }
        out.append(keyLine);
        out.append(content.substr(line.next));
        return out;
    }
    out.append(content);
    if (!content.empty() && content.back() != '\n') {
        out.append(eol);
    }
    out.append(sectionLine).append(eol).append(keyLine);
    return out;
}

int IntValue(const std::optional<std::string>& value, int def) {
    if (!value || value->empty()) {
        return def;
    }
    std::size_t i = 0;
    while (i < value->size() && std::isspace(static_cast<unsigned char>((*value)[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) {
        negative = (*value)[i] == '-';
        ++i;
    }
    // Digits accumulate in unsigned 32-bit arithmetic, where overflow wraps: "4294967297" ends as
    // 1.
    std::uint32_t number = 0;
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
        number = number * 10u + static_cast<std::uint32_t>((*value)[i] - '0');
    }
    if (negative) {
        // "-5" becomes 0u - 5 = 4294967291, which converts back to the int -5.
        number = 0u - number;
    }
    return static_cast<int>(number);
}

}  // namespace plat::ini
