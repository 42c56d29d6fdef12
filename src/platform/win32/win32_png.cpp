// PNG decoding through the Windows Imaging Component, and the 32-bit bitmaps it fills.
#include "platform/paint.h"
#include "platform/resources.h"

#include <wincodec.h>

#include <cstring>

#include "win32_com.h"

namespace plat {

using win32ui::ComRef;

namespace {

// COM for a thread that has not set it up (artwork decoded off the window thread), undone when
// the decoding ends; a thread that has it keeps it as it is.
class ThreadCom {
public:
    ThreadCom() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ThreadCom() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }
    ThreadCom(const ThreadCom&) = delete;
    ThreadCom& operator=(const ThreadCom&) = delete;

private:
    HRESULT m_result;
};

}  // namespace

ImageBgra DecodePng(const void* data, std::size_t size) {
    ImageBgra image;
    if (data == nullptr || size == 0 || size > 0xFFFFFFFFu) {
        return image;
    }
    const ThreadCom com;  // outlives the objects below
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()))) ||
        FAILED(factory.p->CreateStream(stream.out())) ||
        FAILED(stream.p->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)),
                                              static_cast<DWORD>(size))) ||
        // Only PNG: the resource is PNG, and other formats must not decode by accident.
        FAILED(factory.p->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out())) ||
        FAILED(decoder.p->Initialize(stream.p, WICDecodeMetadataCacheOnLoad)) ||
        FAILED(decoder.p->GetFrame(0, frame.out())) ||
        FAILED(factory.p->CreateFormatConverter(converter.out())) ||
        FAILED(converter.p->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA,
                                       WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom))) {
        return image;
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter.p->GetSize(&width, &height)) || width == 0 || height == 0 ||
        width > 16384 || height > 16384) {
        return image;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // A truncated file fails here, while its pixels are read, not at the header.
    if (FAILED(converter.p->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()),
                                       pixels.data()))) {
        return image;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels = std::move(pixels);
    return image;
}

HBITMAP CreateBitmapFromBgra(const ImageBgra& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return nullptr;
    }
    std::memcpy(bits, image.pixels.data(), image.pixels.size());
    GdiFlush();
    return bitmap;
}

}  // namespace plat
