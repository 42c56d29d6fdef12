/*
 * Checks the resources built into the program against what its windows expect, and against the
 * Windows build's resource script. Bitmaps, PNGs and icons are looked up by id, type and display
 * scale through FindEmbedded and FindIcon, then parsed by the small header readers here to check
 * format, pixel size, colour-key use and the agreement of 1x and 2x renders. ScriptReader turns
 * the script into a ResourceScript, resolving names through the ids header. The tests compare that
 * with the embedded table, the string table and the menus, which MenuText writes in the same text
 * form that Block produces.
 */
#include "EmbeddedResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ResourceTexts.h"
#include "platform/text.h"

namespace {

using res::Embedded;
using res::FindEmbedded;
using res::FindIcon;
using res::ResourceType;

// Little-endian read. p[3] is widened before its shift, so a top byte of 0x80 or more does not
// shift into an int's sign bit.
std::uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Big-endian, as PNG stores its IHDR fields. p[0] is widened for the same reason as in Le32.
std::uint32_t Be32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// What the windows load with LoadBitmapW: a 24-bit, uncompressed, bottom-up device-independent
// bitmap behind a file header, read the way a Windows resource compiler and gdk-pixbuf read it.
struct Bmp {
    // Width and height as read from the info header; ReadBmp only fills a Bmp when both are
    // positive.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Points into the embedded bytes at the file header's pixel offset. The Bmp owns nothing and
    // copies no pixels.
    const unsigned char* pixels = nullptr;

    // Each row is padded to a multiple of four bytes. For a width of 27, 81 bytes round up to 84.
    std::size_t Stride() const {
        return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    }
    // Colour at (x, y) counted from the top, as 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        // Rows are stored bottom-up, so a y counted from the top maps to row height-1-y; for a
        // height of 27, y 0 is row 26. Each pixel is stored as blue, green, red, and is
        // reassembled here as red, green, blue.
        const unsigned char* p = pixels + Stride() * (height - 1 - y) + 3 * x;
        return (p[2] << 16) | (p[1] << 8) | p[0];
    }
};

::testing::AssertionResult ReadBmp(const Embedded& e, Bmp* out) {
    const unsigned char* d = e.data;
    // 54 bytes is the 14-byte file header plus the 40-byte BITMAPINFOHEADER, the least needed
    // before any field below can be read.
    if (e.size < 54 || d[0] != 'B' || d[1] != 'M') {
        return ::testing::AssertionFailure() << e.name << ": not a BMP file";
    }
    // The total size in the file header must equal the embedded size exactly, so a truncated or
    // padded embedding fails here.
    if (Le32(d + 2) != e.size) {
        return ::testing::AssertionFailure() << e.name << ": file header size " << Le32(d + 2)
                                             << " but " << e.size << " bytes embedded";
    }
    const std::uint32_t offset = Le32(d + 10);
    const auto width = static_cast<std::int32_t>(Le32(d + 18));
    const auto height = static_cast<std::int32_t>(Le32(d + 22));
    // Offset 14 holds the info header's size, 40 for BITMAPINFOHEADER. Offsets 26, 28 and 30 hold
    // planes, bits per pixel and compression, where 0 is BI_RGB.
    if (Le32(d + 14) != 40 || Le16(d + 26) != 1 || Le16(d + 28) != 24 || Le32(d + 30) != 0) {
        return ::testing::AssertionFailure()
               << e.name << ": want BITMAPINFOHEADER, 1 plane, 24 bits, BI_RGB; got header "
               << Le32(d + 14) << ", " << Le16(d + 28) << " bits, compression " << Le32(d + 30);
    }
    // A negative height means top-down rows, which At does not handle; zero sizes are refused too.
    if (height <= 0 || width <= 0) {
        return ::testing::AssertionFailure()
               << e.name << ": not bottom-up (" << width << " x " << height << ")";
    }
    Bmp bmp{width, height, d + offset};
    // The pixel block, Stride times height bytes from the offset, must lie within the data. This
    // is checked before *out is written, so on failure the caller's Bmp is left untouched.
    if (offset < 54 || offset + bmp.Stride() * height > e.size) {
        return ::testing::AssertionFailure() << e.name << ": pixel data truncated";
    }
    *out = bmp;
    return ::testing::AssertionSuccess();
}

struct PngHeader {
    std::uint32_t width, height;
    int depth, colourType;
};

::testing::AssertionResult ReadPngHeader(const Embedded& e, PngHeader* out) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes is the 8-byte signature plus the whole IHDR chunk: length 4, type 4, data 13, CRC
    // 4. IHDR must be the first chunk, with its type at offset 12.
    if (e.size < 33 || !std::equal(kSignature, kSignature + 8, e.data) ||
        std::string(reinterpret_cast<const char*>(e.data + 12), 4) != "IHDR") {
        return ::testing::AssertionFailure() << e.name << ": not a PNG file";
    }
    *out = {Be32(e.data + 16), Be32(e.data + 20), e.data[24], e.data[25]};
    return ::testing::AssertionSuccess();
}

// The colour the bitmaps use for cut-out pixels, in the same 0xRRGGBB form that Bmp::At returns.
constexpr std::uint32_t kKey = 0xFF80FF;

// Every bitmap the windows load, with the size their layouts rely on.
struct BitmapCase {
    int id;
    // Logical size at scale 1. The tests expect each render's pixel size to be this times its
    // scale.
    int width, height;
    const char* what;
};
// The normal and hover states of one control share a size, so the pairs checked further down can
// be compared byte for byte.
const BitmapCase kBitmaps[] = {
    {134, 27, 27, "login close"},
    {168, 27, 27, "login close, hover"},
    {135, 26, 26, "login minimise"},
    {169, 26, 26, "login minimise, hover"},
    {136, 29, 30, "login background"},
    {179, 134, 48, "login guides"},
    {180, 134, 48, "login guides, hover"},
    {173, 107, 48, "login payment"},
    {177, 107, 48, "login payment, hover"},
    {172, 106, 48, "login official site"},
    {176, 106, 48, "login official site, hover"},
    {174, 112, 48, "login service"},
    {178, 112, 48, "login service, hover"},
    {171, 123, 48, "login forum"},
    {175, 123, 48, "login forum, hover"},
    {148, 65, 38, "game title strip"},
    {140, 33, 33, "game icon"},
    {138, 31, 28, "game close"},
    {158, 31, 28, "game close, hover"},
    {142, 30, 28, "game minimise"},
    {161, 30, 28, "game minimise, hover"},
    {141, 32, 28, "game restore"},
    {160, 32, 28, "game restore, hover"},
    {143, 32, 28, "game maximise"},
    {162, 32, 28, "game maximise, hover"},
    {137, 32, 28, "game tray"},
    {157, 32, 28, "game tray, hover"},
    {147, 52, 24, "game settings"},
    {165, 52, 24, "game settings, hover"},
    {139, 52, 24, "game forum"},
    {159, 52, 24, "game forum, hover"},
    {144, 52, 24, "game official site"},
    {163, 52, 24, "game official site, hover"},
    {145, 52, 24, "game payment"},
    {167, 52, 24, "game payment, hover"},
    {146, 52, 24, "game service"},
    {164, 52, 24, "game service, hover"},
    {181, 360, 96, "progress panel"},
    {182, 8, 12, "progress track"},
    {183, 8, 12, "progress fill"},
};

// The 1x renders, and those at twice the size that a display of scale 2 gets.
constexpr int kScales[] = {1, 2};

// Every id must have a render at both scales, whose recorded scale is the one asked for and whose
// pixel size is exactly scale times the logical size.
TEST(EmbeddedResources, EveryBitmapIsA24BitBottomUpBmpOfItsLayoutSize) {
    for (const int scale : kScales) {
        for (const BitmapCase& c : kBitmaps) {
            SCOPED_TRACE(std::to_string(c.id) + " " + c.what + " at scale " + std::to_string(scale));
            const Embedded* e = FindEmbedded(c.id, ResourceType::Bitmap, scale);
            // ASSERT returns from the whole test, so one missing render ends it at that id rather
            // than dereferencing null below.
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->scale, scale);
            Bmp bmp;
            ASSERT_TRUE(ReadBmp(*e, &bmp));
            EXPECT_EQ(bmp.width, c.width * scale);
            EXPECT_EQ(bmp.height, c.height * scale);
        }
    }
}

// A soft edge mixed into the key colour leaves pink pixels that the colour key does not remove.
TEST(EmbeddedResources, NoBitmapHasAFringeNearTheKeyColour) {
    for (const int scale : kScales) {
        for (const BitmapCase& c : kBitmaps) {
            SCOPED_TRACE(std::to_string(c.id) + " " + c.what + " at scale " + std::to_string(scale));
            Bmp bmp;
            ASSERT_TRUE(ReadBmp(*FindEmbedded(c.id, ResourceType::Bitmap, scale), &bmp));
            for (int y = 0; y < bmp.height; ++y) {
                for (int x = 0; x < bmp.width; ++x) {
                    const std::uint32_t px = bmp.At(x, y);
                    const int r = px >> 16, g = (px >> 8) & 0xFF, b = px & 0xFF;
                    // A pixel is pinkish when red and blue both exceed 150 and green is more than
                    // 40 below each. For example 0xF070E8 (240, 112, 232) is pinkish, and it fails
                    // because only the exact key colour may be.
                    const bool pinkish = r > 150 && b > 150 && g < r - 40 && g < b - 40;
                    // ASSERT stops at the first bad pixel instead of reporting every pixel of a
                    // blended edge.
                    ASSERT_FALSE(pinkish && px != kKey)
                        << "pixel (" << x << ", " << y << ") is " << std::hex << px;
                }
            }
        }
    }
}

// A point given in logical pixels, and whether it must be exactly the key colour there.
struct KeyCase {
    int id;
    int x, y;
    bool key;
    const char* why;
};
TEST(EmbeddedResources, KeyColourOnlyWhereTransparencyIsMeant) {
    const KeyCase cases[] = {
        {148, 0, 0, false, "the strip is opaque: the game window is not layered"},
        {148, 64, 37, false, "the strip is opaque: the game window is not layered"},
        {134, 0, 0, true, "round login close button: corner lets the artwork through"},
        {171, 0, 47, true, "login link tab: corner lets the artwork through"},
        {138, 0, 0, true, "game window button: the strip shows around the symbol"},
        {147, 0, 0, true, "game tool button: rounded corner"},
        {140, 0, 0, true, "game icon: round medallion"},
        {140, 16, 16, false, "game icon: its middle"},
    };
    for (const int scale : kScales) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + ": " + c.why + " at scale " + std::to_string(scale));
            Bmp bmp;
            ASSERT_TRUE(ReadBmp(*FindEmbedded(c.id, ResourceType::Bitmap, scale), &bmp));
            // The logical point is multiplied by the scale. At scale 2, (64, 37) on id 148 becomes
            // (128, 74), the top-left pixel of that logical pixel's 2x block.
            EXPECT_EQ(bmp.At(c.x * scale, c.y * scale) == kKey, c.key);
        }
        // Id 136 must be key colour in every pixel, at both scales.
        Bmp back;
        ASSERT_TRUE(ReadBmp(*FindEmbedded(136, ResourceType::Bitmap, scale), &back));
        for (int y = 0; y < back.height; ++y) {
            for (int x = 0; x < back.width; ++x) {
                ASSERT_EQ(back.At(x, y), kKey) << "login background must be all key colour at ("
                                               << x << ", " << y << "), scale " << scale;
            }
        }
    }
}

TEST(EmbeddedResources, HoverBitmapsDifferFromNormal) {
    // Each pair is a normal id and its hover id.
    const std::pair<int, int> pairs[] = {
        {134, 168}, {135, 169}, {179, 180}, {173, 177}, {172, 176}, {174, 178},
        {171, 175}, {138, 158}, {142, 161}, {141, 160}, {143, 162}, {137, 157},
        {147, 165}, {139, 159}, {144, 163}, {145, 167}, {146, 164},
    };
    for (const int scale : kScales) {
        for (const auto& [normal, hover] : pairs) {
            SCOPED_TRACE(std::to_string(normal) + " / " + std::to_string(hover) + " at scale " +
                         std::to_string(scale));
            const Embedded* a = FindEmbedded(normal, ResourceType::Bitmap, scale);
            const Embedded* b = FindEmbedded(hover, ResourceType::Bitmap, scale);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            // Equal sizes are required first, because std::equal reads a->size bytes from b. Sizes
            // that are the same but bytes that differ show the hover state was drawn differently.
            ASSERT_EQ(a->size, b->size);
            EXPECT_FALSE(std::equal(a->data, a->data + a->size, b->data));
        }
    }
}

// How a bitmap's 2x render agrees with its 1x one, logical pixel by logical pixel, where the 1x
// pixel and its neighbours are all cut out (key) or all drawn: cut out, the 2x block of four must
// be cut out too; drawn, the block's mean is close to the 1x pixel (a curve's edge may leave a
// pixel of the 2x block cut out that the 1x pixel covered a sliver of: such blocks are skipped).
struct TwinAgreement {
    // Logical pixels whose whole neighbourhood is key at 1x but whose 2x block has a pixel that is
    // not key.
    int drawnWhereCutOut = 0;
    // Logical pixels whose neighbourhood has no key and whose 2x block has none either; only these
    // feed meanDifference.
    int compared = 0;
    double meanDifference = 0;  // per channel, over the compared pixels
};

// Reads two at up to (2x+1, 2y+1) for every pixel of one, so two must be at least twice one's
// width and height.
TwinAgreement Compare(const Bmp& one, const Bmp& two) {
    TwinAgreement agreement;
    long difference = 0;
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            int keyAround = 0;
            // Neighbours outside the bitmap are not counted. A corner pixel has 4 of 9 in range,
            // so "all key" means keyAround equals around, not 9.
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx >= 0 && x + dx < one.width && y + dy >= 0 && y + dy < one.height) {
                        ++around;
                        keyAround += one.At(x + dx, y + dy) == kKey;
                    }
                }
            }
            int blockKeys = 0;
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t px = two.At(2 * x + dx, 2 * y + dy);
                    blockKeys += px == kKey;
                    for (int c = 0; c < 3; ++c) {
                        // Channel c 0 is red (shift 16), 1 is green and 2 is blue.
                        sum[c] += static_cast<int>(px >> (16 - 8 * c) & 0xFF);
                    }
                }
            }
            // Pixels with a mix of key and drawn neighbours, and drawn pixels whose block has any
            // key, are edges and count in neither tally.
            if (keyAround == around) {
                agreement.drawnWhereCutOut += blockKeys != 4;
            } else if (keyAround == 0 && blockKeys == 0) {
                const std::uint32_t px = one.At(x, y);
                for (int c = 0; c < 3; ++c) {
                    // sum[c] / 4 is the block's integer mean. Reds of 200, 202, 204 and 206 sum to
                    // 812, a mean of 203, which against a 1x red of 200 adds 3.
                    difference += std::abs(sum[c] / 4 - static_cast<int>(px >> (16 - 8 * c) & 0xFF));
                }
                ++agreement.compared;
            }
        }
    }
    // The total is divided by three channels times the compared pixels. With nothing compared the
    // mean is 0, so only the cut-out check applies then.
    agreement.meanDifference =
        agreement.compared > 0 ? static_cast<double>(difference) / (3.0 * agreement.compared) : 0;
    return agreement;
}

// The 2x set is drawn anew from the sources, so only this ties a bitmap's 2x render to its 1x
// one: scaled down it is the same picture in the same place, cut out where the 1x one is (a
// backdrop cropped at the wrong place or a shape drawn shifted shows here).
TEST(EmbeddedResources, EachTwiceSizeBitmapScaledDownIsItsOneTimesRender) {
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.what);
        Bmp one;
        Bmp two;
        ASSERT_TRUE(ReadBmp(*FindEmbedded(c.id, ResourceType::Bitmap, 1), &one));
        ASSERT_TRUE(ReadBmp(*FindEmbedded(c.id, ResourceType::Bitmap, 2), &two));
        ASSERT_EQ(two.width, 2 * one.width);
        const TwinAgreement agreement = Compare(one, two);
        EXPECT_EQ(agreement.drawnWhereCutOut, 0);
        // The average per-channel difference allowed between the 2x block means and the 1x pixels,
        // out of 255.
        EXPECT_LE(agreement.meanDifference, 6.0);
    }
}

TEST(EmbeddedResources, LoginArtworkIsA1024By700RgbaPngAtEachScale) {
    for (const int scale : kScales) {
        SCOPED_TRACE(scale);
        const Embedded* e = FindEmbedded(170, ResourceType::Png, scale);
        ASSERT_NE(e, nullptr);
        PngHeader h{};
        ASSERT_TRUE(ReadPngHeader(*e, &h));
        EXPECT_EQ(h.width, 1024u * scale);
        EXPECT_EQ(h.height, 700u * scale);
        EXPECT_EQ(h.depth, 8);
        // Colour type 6 at depth 8 is PNG's RGBA, 8 bits per channel.
        EXPECT_EQ(h.colourType, 6);
    }
}

TEST(EmbeddedResources, ProgramIconHasEverySizeAtEachScale) {
    for (const int scale : kScales) {
        for (int size : {16, 24, 32, 48}) {
            SCOPED_TRACE(std::to_string(size) + " at scale " + std::to_string(scale));
            // FindIcon takes a pixel size and a scale, so size 16 at scale 2 asks for the 32-pixel
            // render of the 2x set.
            const Embedded* e = FindIcon(151, size * scale, scale);
            ASSERT_NE(e, nullptr);
            PngHeader h{};
            ASSERT_TRUE(ReadPngHeader(*e, &h));
            EXPECT_EQ(h.width, static_cast<std::uint32_t>(size * scale));
            EXPECT_EQ(h.height, static_cast<std::uint32_t>(size * scale));
            EXPECT_EQ(h.colourType, 6);
        }
    }
    // 20 is not among the listed sizes, so nothing is found.
    EXPECT_EQ(FindIcon(151, 20), nullptr);
    EXPECT_EQ(FindIcon(151, 96), nullptr) << "96 pixels is the 2x render's, not a 1x size";
    // Without a size, the icon lookup is expected to give the 48-pixel render, the largest of the
    // 1x sizes checked above.
    const Embedded* best = FindEmbedded(151, ResourceType::Icon);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->iconSize, 48);
}

TEST(EmbeddedResources, LookupMatchesIdAndTypeTogether) {
    // Ids 170, 134 and 151 exist under another type, so each of these lookups only misses if the
    // id and the type must both match. 0 and a negative id match nothing.
    const std::pair<int, ResourceType> missing[] = {
        {170, ResourceType::Bitmap}, {134, ResourceType::Png},  {151, ResourceType::Bitmap},
        {166, ResourceType::Bitmap}, {0, ResourceType::Bitmap}, {-134, ResourceType::Bitmap},
    };
    for (const auto& [id, type] : missing) {
        EXPECT_EQ(FindEmbedded(id, type), nullptr) << id;
    }
    EXPECT_EQ(FindEmbedded(148, ResourceType::Bitmap, 3), nullptr) << "no 3x renders";
    for (const int scale : kScales) {
        const Embedded* e = FindEmbedded(148, ResourceType::Bitmap, scale);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->id, 148);
        EXPECT_EQ(e->type, ResourceType::Bitmap);
        EXPECT_EQ(e->scale, scale);
        // EmbeddedAt maps a data pointer back to its entry. A pointer to unrelated memory, here
        // the test's own table, gives null.
        EXPECT_EQ(res::EmbeddedAt(e->data), e) << "the render known by its bytes";
    }
    EXPECT_EQ(res::EmbeddedAt(kBitmaps), nullptr);
}

TEST(EmbeddedResources, NoIdAndTypeIsListedTwice) {
    std::set<std::pair<int, int>> seen;
    for (const Embedded* e = res::EmbeddedBegin(); e != res::EmbeddedEnd(); ++e) {
        // The second part of the key is icon size times 4 plus scale; non-icons use size 0, so
        // only their scale counts. A 48-pixel icon at scale 2 gives 194.
        const int sub = (e->type == ResourceType::Icon ? e->iconSize : 0) * 4 + e->scale;
        // id*4+type and size*4+scale stay distinct only while type and scale values are below 4.
        const auto key = std::make_pair(e->id * 4 + static_cast<int>(e->type), sub);
        EXPECT_TRUE(seen.insert(key).second) << e->name << " repeats id " << e->id;
    }
}

// ---- The Windows build's resource script ----
//
// windres compiles res/velkora.rc, which has to repeat the files of the manifest and the texts of
// ResourceTexts.cpp; these tests read it back so that the two builds cannot drift apart.

std::string ReadText(const std::string& path) {
    // Read in binary so carriage returns reach Trim unchanged. A file that cannot be opened yields
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    // An all-blank line gives npos for first and returns empty, so last is never used then.
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// What the script says, with the id names resolved through resource_ids.h. Menus are written out
// as MenuText writes the program's own.
struct ResourceScript {
    // Keyed by id and type, so a bitmap and a PNG may share an id.
    std::map<std::pair<int, ResourceType>, std::string> files;  // BITMAP and PNG
    std::map<int, std::string> icons;
    std::map<int, std::string> strings;  // UTF-8
    // Each menu in the bracketed text form written by Block.
    std::map<int, std::string> menus;
    // Set when the script includes the ids header, checked by the file test.
    bool includesIds = false;
};

std::map<std::string, int> ReadIds() {
    std::map<std::string, int> ids;
    std::istringstream header(ReadText(VELKORA_RES_DIR "/resource_ids.h"));
    // Only lines of the form "#define name number" count; guards and other definitions are
    // skipped.
    const std::regex define(R"(^#define\s+(\w+)\s+(\d+)\b)");
    std::smatch m;
    for (std::string line; std::getline(header, line);) {
        if (std::regex_search(line, m, define)) {
            // A name defined twice fails the test, and emplace keeps its first value.
            EXPECT_TRUE(ids.emplace(m[1], std::stoi(m[2])).second) << m[1] << " is defined twice";
        }
    }
    return ids;
}

class ScriptReader {
public:
    // Reads and trims the whole script up front. Blank lines, // comments and other preprocessor
    // lines are dropped, so Read and Block walk only statements through m_at.
    ScriptReader() : m_ids(ReadIds()) {
        std::istringstream text(ReadText(VELKORA_RES_DIR "/velkora.rc"));
        for (std::string line; std::getline(text, line);) {
            line = Trim(line);
            if (line == "#include \"resource_ids.h\"") {
                m_includesIds = true;
            } else if (!line.empty() && line.rfind("//", 0) != 0 && line[0] != '#') {
                m_lines.push_back(line);
            }
        }
    }

    // Consumes m_lines from m_at, so each ScriptReader gives one full read; every test builds its
    // own.
    ResourceScript Read() {
        static const std::regex file(R"re((\w+)\s+(BITMAP|PNG|ICON)\s+"([^"]+)")re");
        static const std::regex menu(R"re((\w+)\s+MENU)re");
        static const std::regex string(R"re((\w+)\s+"([^"]*)")re");
        ResourceScript script;
        script.includesIds = m_includesIds;
        std::smatch m;
        while (m_at < m_lines.size()) {
            const std::string line = m_lines[m_at++];
            if (std::regex_match(line, m, file)) {
                if (m[2] == "ICON") {
                    // Icons, menus and strings keep the last entry for a repeated id. Only BITMAP
                    // and PNG entries fail on a repeat.
                    script.icons[Id(m[1])] = m[3];
                } else {
                    const ResourceType type =
                        m[2] == "PNG" ? ResourceType::Png : ResourceType::Bitmap;
                    EXPECT_TRUE(script.files.emplace(std::make_pair(Id(m[1]), type), m[3]).second)
                        << m[1] << " " << m[2] << " is listed twice";
                }
            } else if (std::regex_match(line, m, menu)) {
                // Block consumes the menu's BEGIN, its items and its END.
                script.menus[Id(m[1])] = Block();
            } else if (line == "STRINGTABLE") {
                Expect("BEGIN");
                // Stops at END or at the end of the script; Expect then reports a missing END.
                while (m_at < m_lines.size() && m_lines[m_at] != "END") {
                    const std::string entry = m_lines[m_at++];
                    if (std::regex_match(entry, m, string)) {
                        script.strings[Id(m[1])] = m[2];
                    } else {
                        ADD_FAILURE() << "velkora.rc: cannot read the string '" << entry << "'";
                    }
                }
                Expect("END");
            } else {
                ADD_FAILURE() << "velkora.rc: cannot read '" << line << "'";
            }
        }
        return script;
    }

private:
    // An unknown name fails the test and maps to -1, so its entry still lands in the maps and the
    // later comparison shows it as well.
    int Id(const std::string& name) {
        const auto found = m_ids.find(name);
        EXPECT_TRUE(found != m_ids.end())
            << "velkora.rc: '" << name << "' is not an id of resource_ids.h";
        return found != m_ids.end() ? found->second : -1;
    }

    // Advances even when the word is not there, so parsing goes on and reports the later lines
    // instead of stalling on this one.
    void Expect(const char* word) {
        EXPECT_TRUE(m_at < m_lines.size() && m_lines[m_at] == word)
            << "velkora.rc: " << word << " expected before '"
            << (m_at < m_lines.size() ? m_lines[m_at] : "the end") << "'";
        ++m_at;
    }

    // A BEGIN ... END block of menu items.
    std::string Block() {
        static const std::regex popup(R"re(POPUP\s+"([^"]*)")re");
        static const std::regex item(R"re(MENUITEM\s+"([^"]*)"\s*,\s*(\w+))re");
        std::string out;
        std::smatch m;
        Expect("BEGIN");
        while (m_at < m_lines.size() && m_lines[m_at] != "END") {
            const std::string line = m_lines[m_at++];
            if (std::regex_match(line, m, popup)) {
                const std::string caption = m[1];
                out += "\"" + caption + "\" [" + Block() + "] ";
            } else if (std::regex_match(line, m, item)) {
                out += std::to_string(Id(m[2])) + " \"" + std::string(m[1]) + "\" ";
            } else {
                ADD_FAILURE() << "velkora.rc: cannot read the menu item '" << line << "'";
            }
        }
        Expect("END");
        return out;
    }

    // Names from resource_ids.h mapped to their numbers.
    std::map<std::string, int> m_ids;
    // The script's statements, trimmed, in order.
    std::vector<std::string> m_lines;
    // Index of the next unread statement, shared by Read, Block and Expect.
    std::size_t m_at = 0;
    bool m_includesIds = false;
};

// Writes the same form as Block. A popup, known by items not being null, is its quoted caption
// with its items in brackets; an item is its id then its quoted text; each is followed by a space.
// When the menus agree, the two strings compare equal.
std::string MenuText(const res::MenuResourceItem* items, std::size_t count) {
    std::string out;
    for (const res::MenuResourceItem* item = items; item != items + count; ++item) {
        const std::string text = plat::ToUtf8(item->text);
        if (item->items != nullptr) {
            out += "\"" + text + "\" [" + MenuText(item->items, item->count) + "] ";
        } else {
            out += std::to_string(item->id) + " \"" + text + "\" ";
        }
    }
    return out;
}

TEST(WindowsResourceScript, NamesTheEmbeddedFiles) {
    ResourceScript script = ScriptReader().Read();
    // Without the ids windres would take every name for a string id, and compile without a word.
    EXPECT_TRUE(script.includesIds);
    for (const Embedded* e = res::EmbeddedBegin(); e != res::EmbeddedEnd(); ++e) {
        if (e->type == ResourceType::Icon || e->scale != 1) {
            continue;  // the Windows build draws the 1x renders alone
        }
        // Scale-1 bitmap and PNG entries must appear in the script under the same id and type,
        // with the same file name.
        const auto found = script.files.find({e->id, e->type});
        ASSERT_NE(found, script.files.end())
            << e->id << " " << e->name << " is missing in velkora.rc";
        EXPECT_EQ(found->second, e->name) << e->id;
        // Erasing each match leaves only the script's extra entries for the check below.
        script.files.erase(found);
    }
    EXPECT_TRUE(script.files.empty())
        << script.files.size() << " entries of velkora.rc are not embedded, first "
        << script.files.begin()->first.first;
}

// Windows takes the icon as one .ico file, the Linux build as one PNG per size: the .ico must hold
// the sizes that the manifest lists.
TEST(WindowsResourceScript, IconFileHoldsTheEmbeddedSizes) {
    const ResourceScript script = ScriptReader().Read();
    std::set<int> embeddedIcons;
    for (const Embedded* e = res::EmbeddedBegin(); e != res::EmbeddedEnd(); ++e) {
        if (e->type == ResourceType::Icon && e->scale == 1) {
            embeddedIcons.insert(e->id);
        }
    }
    std::set<int> scriptIcons;
    for (const auto& [id, file] : script.icons) {
        scriptIcons.insert(id);
        SCOPED_TRACE(file);
        // An .ico file begins with a 6-byte header: reserved, type 1 for icons, and the image
        // count. It is followed by 16-byte directory entries, where bytes 0 and 1 are width and
        // height (0 meaning 256), byte 8 is the image's byte size and byte 12 its offset.
        const std::string ico = ReadText(VELKORA_RES_DIR "/" + file);
        const auto* d = reinterpret_cast<const unsigned char*>(ico.data());
        ASSERT_GE(ico.size(), 6u) << "missing or empty";
        ASSERT_EQ(Le16(d + 2), 1) << "not an icon file";
        const int count = Le16(d + 4);
        ASSERT_GE(ico.size(), 6u + 16u * count);
        std::set<int> sizes;
        for (int i = 0; i < count; ++i) {
            const unsigned char* entry = d + 6 + 16 * i;
            const int width = entry[0] == 0 ? 256 : entry[0];
            EXPECT_EQ(entry[1] == 0 ? 256 : entry[1], width);
            // Each image must end within the file. The size is widened before the add, so two
            // 32-bit values cannot wrap.
            EXPECT_LE(Le32(entry + 12) + std::size_t{Le32(entry + 8)}, ico.size()) << width;
            sizes.insert(width);
        }
        std::set<int> embedded;
        for (const Embedded* e = res::EmbeddedBegin(); e != res::EmbeddedEnd(); ++e) {
            if (e->type == ResourceType::Icon && e->id == id && e->scale == 1) {
                embedded.insert(e->iconSize);
            }
        }
        // The .ico must hold exactly the 1x icon sizes embedded under the same id, no more and no
        // fewer.
        EXPECT_EQ(sizes, embedded);
    }
    EXPECT_EQ(scriptIcons, embeddedIcons);
}

TEST(WindowsResourceScript, StringTableHasTheProgramsStrings) {
    const ResourceScript script = ScriptReader().Read();
    std::map<int, std::string> own;
    for (const res::StringResource* s = res::StringsBegin(); s != res::StringsEnd(); ++s) {
        EXPECT_EQ(res::FindString(s->id), s->text);
        own[s->id] = plat::ToUtf8(s->text);
    }
    // The script's texts, as UTF-8, must match the program's strings id for id.
    EXPECT_EQ(script.strings, own);
    // Id 0 finds no string, and a string's id finds no menu, so the string and menu lookups each
    // search only their own table.
    EXPECT_EQ(res::FindString(0), nullptr);
    EXPECT_EQ(res::FindMenu(res::StringsBegin()->id), nullptr);
}

TEST(WindowsResourceScript, MenusHaveTheProgramsItems) {
    const ResourceScript script = ScriptReader().Read();
    std::map<int, std::string> own;
    for (const res::MenuResource* m = res::MenusBegin(); m != res::MenusEnd(); ++m) {
        EXPECT_EQ(res::FindMenu(m->id), m);
        // Written in the same form that Block reads from the script, so the maps compare directly.
        own[m->id] = MenuText(m->items, m->count);
    }
    EXPECT_EQ(script.menus, own);
    EXPECT_EQ(res::FindString(res::MenusBegin()->id), nullptr);
}

}  // namespace
