/*
 * Turns PNG resources into premultiplied BGRA pixels and blends them onto a device context.
 * DecodePngResource decodes and premultiplies, and it may run on any thread; DrawPngArtwork then
 * wraps those pixels in a bitmap and alpha-blends it at the origin.
 */
#include "ui/PngResource.h"

void PremultiplyBgra(plat::ImageBgra& image) {
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned alpha = image.pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100.
            image.pixels[i + c] =
                static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127) / 255);
        }
    }
}

plat::ImageBgra DecodePngResource(HRSRC resource) {
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* bytes = LockResource(loaded);
    if (bytes == nullptr) {
        return {};
    }
    plat::ImageBgra image = plat::DecodePng(bytes, SizeofResource(nullptr, resource));
    PremultiplyBgra(image);
    return image;
}

void DrawPngArtwork(const plat::ImageBgra& image, HDC target) {
    if (image.pixels.empty()) {
        return;
    }
    HBITMAP bitmap = plat::CreateBitmapFromBgra(image);
    if (bitmap == nullptr) {
        return;
    }
    // A render at twice the size covers the same logical pixels as the 1x artwork.
    const int width = image.width / image.scale;
    const int height = image.height / image.scale;
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(source, bitmap);
    AlphaBlend(target, 0, 0, width, height, source, 0, 0, width, height,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
}
