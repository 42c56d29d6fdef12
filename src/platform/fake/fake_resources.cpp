// The program's resources as the test registered them; its strings are the program's own unless
// the test registers others.
#include <algorithm>

#include "ResourceTexts.h"

#include "platform/fake/fake_state.h"

using namespace plat::fake;
using namespace plat::fake::detail;

namespace {

// Integer types are named "#n", as Windows spells them in resource scripts.
std::wstring TypeName(LPCWSTR type) {
    // An integer type such as 10 becomes L"#10", the same spelling tests use in RegisterResource.
    if (IS_INTRESOURCE(type)) {
        return L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(type));
    }
    return type;
}

WORD IdOf(LPCWSTR name) {
    // Keeps the low 16 bits of the pointer value, which is where MAKEINTRESOURCEW puts an integer
    // id.
    return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
}

Resource* FindByHandle(const void* handle) {
    // A linear scan; the HRSRC handle also serves as the HGLOBAL, so LoadResource, LockResource
    // and SizeofResource all find the resource through it.
    for (auto& [key, resource] : TheState().resources) {
        if (resource.handle == handle) {
            return &resource;
        }
    }
    return nullptr;
}

}  // namespace

namespace plat::fake {

void RegisterBitmap(WORD id, int width, int height) {
    TheState().bitmaps[id] = SIZE{width, height};
}

void RegisterIcon(WORD id) {
    // Registering the same id again replaces the handle with a new one.
    TheState().icons[id] = NewHandle<HICON>();
}


void RegisterResource(WORD id, std::wstring type, std::vector<std::uint8_t> bytes) {
    // The key is the id and the type name, so one id can hold resources of several types; a repeat
    // registration replaces the bytes and issues a new handle.
    TheState().resources[{id, std::move(type)}] = Resource{NewHandle<HRSRC>(), std::move(bytes)};
}

void RegisterPng(WORD id, ImageBgra image) {
    // The resource bytes are a marker text, e.g. "fake png 7" for id 7; DecodePng finds the image
    // by exactly those bytes, so bytes read through LockResource and SizeofResource decode back to
    // it.
    const std::string marker = "fake png " + std::to_string(id);
    RegisterResource(id, L"PNG", {marker.begin(), marker.end()});
    TheState().pngs[marker] = std::move(image);
}

}  // namespace plat::fake

HBITMAP LoadBitmapW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    const SIZE* size = Find(TheState().bitmaps, IdOf(name));
    if (size == nullptr) {
        return nullptr;
    }
    // Each call makes a new 24-bit object without pixels; resourceId is what draw records report
    // as sourceId.
    GdiObject bitmap;
    bitmap.width = size->cx;
    bitmap.height = size->cy;
    bitmap.bitsPerPixel = 24;
    bitmap.resourceId = IdOf(name);
    return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    if (!IS_INTRESOURCE(name)) {
        return nullptr;
    }
    HICON* icon = Find(TheState().icons, IdOf(name));
    return icon ? *icon : nullptr;
}

int LoadStringW(HINSTANCE, UINT id, LPWSTR buffer, int bufferMax) {
    // A null buffer or a bufferMax of 0 or less returns 0 without writing.
    if (buffer == nullptr || bufferMax <= 0) {
        return 0;
    }
    const wchar_t* own = res::FindString(static_cast<int>(id));
    const std::wstring text = own ? own : L"";
    // Truncates to leave room for the terminator: bufferMax 4 with "Hello" copies "Hel" and
    // returns 3; an id with no string yields an empty string and 0.
    const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::copy_n(text.begin(), copied, buffer);
    buffer[copied] = L'\0';
    return static_cast<int>(copied);
}

HRSRC FindResourceW(HMODULE, LPCWSTR name, LPCWSTR type) {
    if (!IS_INTRESOURCE(name) || type == nullptr) {
        return nullptr;
    }
    const Resource* found = Find(TheState().resources, std::make_pair(IdOf(name), TypeName(type)));
    return found ? found->handle : nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    return FindByHandle(resource) ? static_cast<HGLOBAL>(resource) : nullptr;
}

void* LockResource(HGLOBAL data) {
    Resource* resource = FindByHandle(data);
    return resource ? resource->bytes.data() : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const Resource* found = FindByHandle(resource);
    return found ? static_cast<DWORD>(found->bytes.size()) : 0;
}

plat::ImageBgra plat::DecodePng(const void* data, std::size_t size) {
    if (data == nullptr) {
        return {};
    }
    // The whole byte range, size included, must equal a registered marker; anything else decodes
    // to an empty image.
    const ImageBgra* found =
        Find(TheState().pngs, std::string(static_cast<const char*>(data), size));
    return found ? *found : ImageBgra{};
}
