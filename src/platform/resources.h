// The program's own resources (bitmaps, the PNG artwork, icons, strings), embedded at build time
// and looked up by id, and PNG decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"

#ifndef _WIN32

inline const LPCWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPCWSTR RT_ICON_GROUP = MAKEINTRESOURCEW(14);

// The program's own module, the instance that the resource calls are given: on Windows a null
// instance names the system's bitmaps and icons, not the program's. Null for any other name.
HMODULE GetModuleHandleW(LPCWSTR name);

// Resource bitmaps: 24-bit, as the program's BMP resources are; null when missing.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);

// Raw resource bytes by id and type (a name such as L"PNG", or an integer type).
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

#endif  // _WIN32

namespace plat {

// A decoded image, 8 bits per channel, rows top down, pixels in memory order B, G, R, A
// (straight alpha). Empty when the data is not a complete PNG. width and height count pixels;
// scale is how many of them make one logical pixel each way: 2 where the backend gave the
// program's render at twice the size for the display's scale, whose logical size is then
// width / scale by height / scale.
struct ImageBgra {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int scale = 1;
};

// Safe on any thread (a window's artwork is decoded while the window thread works on).
ImageBgra DecodePng(const void* data, std::size_t size);

// A 32-bit top-down bitmap of the given pixels, selectable into a memory context, of the image's
// logical size (its pixels kept where the backend draws at the image's scale).
HBITMAP CreateBitmapFromBgra(const ImageBgra& image);

}  // namespace plat
