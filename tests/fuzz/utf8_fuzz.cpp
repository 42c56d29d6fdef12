// Any bytes through the UTF-8 conversions: every well-formed character comes through unchanged
// and in order, each ill-formed sequence becomes exactly one U+FFFD, and text that went through
// once comes back the same way again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "utf8_fuzz: %s\n", what);
    std::abort();
}

// The length of the well-formed character at the start of bytes (the ranges of the Unicode
// standard's table of well-formed byte sequences), 0 when it is ill-formed there.
std::size_t WellFormedLength(const unsigned char* bytes, std::size_t size) {
    struct Form {
        unsigned char leadLow, leadHigh, secondLow, secondHigh;
        std::size_t length;
    };
    static constexpr Form kForms[] = {
        {0x00, 0x7F, 0, 0, 1},          {0xC2, 0xDF, 0x80, 0xBF, 2},
        {0xE0, 0xE0, 0xA0, 0xBF, 3},    {0xE1, 0xEC, 0x80, 0xBF, 3},
        {0xED, 0xED, 0x80, 0x9F, 3},    {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4},    {0xF1, 0xF3, 0x80, 0xBF, 4},
        {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Form& form : kForms) {
        if (bytes[0] < form.leadLow || bytes[0] > form.leadHigh) {
            continue;
        }
        if (form.length == 1) {
            return 1;
        }
        if (size < form.length || bytes[1] < form.secondLow || bytes[1] > form.secondHigh) {
            return 0;
        }
        for (std::size_t i = 2; i < form.length; ++i) {
            if ((bytes[i] & 0xC0) != 0x80) {
                return 0;
            }
        }
        return form.length;
    }
    return 0;
}

// One ill-formed sequence: a byte that can start a character with the continuation bytes that
// follow it, up to the length its first byte announces; or one byte that can start none.
std::size_t IllFormedLength(const unsigned char* bytes, std::size_t size) {
    const unsigned char lead = bytes[0];
    const std::size_t announced = lead >= 0xC0 && lead <= 0xDF   ? 2
                                  : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF7 ? 4
                                                                 : 1;
    std::size_t length = 1;
    while (length < announced && length < size && (bytes[length] & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

char32_t Decode(const unsigned char* bytes, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = bytes[0] & kLeadMask[length];
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (bytes[i] & 0x3F);
    }
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = plat::FromUtf8(bytes);

    std::wstring expected;
    bool wellFormed = true;
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = WellFormedLength(data + at, size - at);
        if (length > 0) {
            expected += static_cast<wchar_t>(Decode(data + at, length));
            at += length;
        } else {
            expected += static_cast<wchar_t>(0xFFFD);
            wellFormed = false;
            at += IllFormedLength(data + at, size - at);
        }
    }
    if (wide != expected) {
        Fail("FromUtf8 lost, changed or added a character");
    }

    // Back to bytes: well-formed, and the well-formed input itself.
    const std::string narrow = plat::ToUtf8(wide);
    if (plat::FromUtf8(narrow) != wide) {
        Fail("text decoded once does not come back through ToUtf8 and FromUtf8");
    }
    if (wellFormed && narrow != bytes) {
        Fail("well-formed UTF-8 does not come back byte for byte");
    }

    // Any wide text, the input's bytes read as characters four at a time: one character per
    // character, U+FFFD for what is no character.
    std::wstring any;
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        std::uint32_t c = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            c = (c << 8) | data[at + i];
        }
        any += static_cast<wchar_t>(c % 0x110100);
    }
    std::wstring sound = any;
    for (wchar_t& c : sound) {
        if (static_cast<char32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = static_cast<wchar_t>(0xFFFD);
        }
    }
    if (plat::FromUtf8(plat::ToUtf8(any)) != sound) {
        Fail("wide text does not survive ToUtf8 and FromUtf8");
    }
    return 0;
}
