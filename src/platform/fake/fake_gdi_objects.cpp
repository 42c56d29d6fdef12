// Bitmaps and fonts: made, inspected and deleted.
#include <algorithm>
#include <cstring>

#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace {

constexpr int kBytesPerPixel = 4;

// Every bitmap made here has 32 bits per pixel, four bytes each, stored row after row with no
// padding.
HBITMAP MemoryBitmap(int width, int height, std::vector<std::uint8_t> pixels) {
    GdiObject bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = 32;
    bitmap.pixels = std::move(pixels);
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

// Released contexts do not count, so an object selected only into them can be deleted.
bool SelectedAnywhere(HGDIOBJ object) {
    for (const auto& [handle, dc] : TheState().dcs) {
        if (!dc.released && (dc.state.bitmap == object || dc.state.font == object)) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace plat::fake {

namespace detail {

GdiObject* Object(HGDIOBJ object) {
    return Find(TheState().objects, object);
}

// The object moves into the shared state's map, and the returned handle is its key there.
HGDIOBJ AddObject(GdiObject object) {
    HGDIOBJ handle = NewHandle<HGDIOBJ>();
    TheState().objects.emplace(handle, std::move(object));
    return handle;
}

// Pixels outside the bitmap come out as zero.
ImageBgra CopyPixels(const GdiObject& bitmap, int x, int y, int width, int height) {
    ImageBgra image;
    if (bitmap.pixels.empty() || width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
    // Only the overlap of the requested rectangle with the bitmap is copied. For example, x = -2
    // and width 5 on a bitmap 4 wide give left 0 and right 3, so source columns 0 to 2 land in
    // image columns 2 to 4. The loop does nothing when left >= right.
    const int left = std::max(x, 0);
    const int right = std::min(x + width, bitmap.width);
    for (int row = std::max(y, 0); row < std::min(y + height, bitmap.height) && left < right;
         ++row) {
        const std::uint8_t* from = &bitmap.pixels[(row * bitmap.width + left) * kBytesPerPixel];
        std::uint8_t* to = &image.pixels[((row - y) * width + left - x) * kBytesPerPixel];
        std::memcpy(to, from, static_cast<std::size_t>(right - left) * kBytesPerPixel);
    }
    return image;
}

}  // namespace detail

std::optional<FontInfo> FontOf(HFONT font) {
    const GdiObject* object = Object(font);
    if (object == nullptr || !object->isFont) {
        return std::nullopt;
    }
    return object->font;
}

ImageBgra BitmapPixels(HBITMAP bitmap) {
    const GdiObject* object = Object(bitmap);
    if (object == nullptr || object->isFont) {
        return {};
    }
    return CopyPixels(*object, 0, 0, object->width, object->height);
}

// Stock objects are left out, so the count covers only created objects that have not been deleted.
std::size_t LiveGdiObjects() {
    const auto& objects = TheState().objects;
    return static_cast<std::size_t>(std::count_if(
        objects.begin(), objects.end(), [](const auto& entry) { return !entry.second.stock; }));
}

}  // namespace plat::fake

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(width) * height * kBytesPerPixel;
    return MemoryBitmap(width, height, std::vector<std::uint8_t>(size, 0));
}

HBITMAP plat::CreateBitmapFromBgra(const ImageBgra& image) {
    const auto size = static_cast<std::size_t>(image.width) * image.height * kBytesPerPixel;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size) {
        return nullptr;
    }
    return MemoryBitmap(image.width, image.height, image.pixels);
}

// As on Windows, an object still selected into a context is not deleted.
BOOL DeleteObject(HGDIOBJ object) {
    const GdiObject* found = Object(object);
    if (found == nullptr || SelectedAnywhere(object)) {
        return false;
    }
    // A stock object stays in the map, yet the call still reports success.
    if (!found->stock) {
        TheState().objects.erase(object);
    }
    return true;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
    const GdiObject* found = Object(object);
    // Fonts give 0 here; only bitmaps are described.
    if (found == nullptr || found->isFont) {
        return 0;
    }
    // A null buffer asks only for the size needed.
    if (out == nullptr) {
        return sizeof(BITMAP);
    }
    if (size < static_cast<int>(sizeof(BITMAP))) {
        return 0;
    }
    BITMAP bitmap{};
    bitmap.bmWidth = found->width;
    bitmap.bmHeight = found->height;
    // Row bytes are rounded up to an even count: width 3 at 32 bits gives (96 + 15) / 16 * 2 = 12.
    bitmap.bmWidthBytes = (found->width * found->bitsPerPixel + 15) / 16 * 2;
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = found->bitsPerPixel;
    std::memcpy(out, &bitmap, sizeof(bitmap));
    return sizeof(BITMAP);
}

HFONT CreateFontW(int height, int, int, int, int weight, DWORD, DWORD underline, DWORD, DWORD,
                  DWORD, DWORD, DWORD quality, DWORD, LPCWSTR face) {
    GdiObject font;
    font.isFont = true;
    // A null face name is stored as an empty string, and the unnamed parameters are not recorded.
    font.font = {face ? face : L"", height, weight, underline != 0, quality};
    return static_cast<HFONT>(AddObject(std::move(font)));
}
