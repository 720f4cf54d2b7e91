/*
 * Decodes the first frame of a PNG with the Windows Imaging Component, converts it to 32-bit BGRA
 * and builds an icon from the pixels. The steps form one chain of conditions, so the first failure
 * skips the rest, and whatever was created by then is released below in either case.
 */
#include "trayicons/shell/settings/png_icon.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include "trayicons/model/tray_icon_state.h"

namespace {

// Accepts null, because a chain that stopped early leaves the later pointers null.
template <typename T>
void Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// The icon of 32-bit pixels with their alpha (BGRA, top row first).
HICON IconFromPixels(UINT width, UINT height, const std::vector<BYTE>& pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(width);
    // A negative height makes the bitmap top-down, the row order of the pixels; a positive one
    // would turn the icon upside down.
    info.bmiHeader.biHeight = -LONG(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The alpha decides; an empty mask lets every pixel through.
    HBITMAP mask = CreateBitmap(int(width), int(height), 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour && mask && bits) {
        // Rows of 32-bit pixels need no padding, so buffer and bitmap have the same layout and one
        // copy is enough. The caller must pass exactly width * height * 4 bytes.
        memcpy(bits, pixels.data(), pixels.size());
        ICONINFO parts = {};
        parts.fIcon = TRUE;
        parts.hbmColor = colour;
        parts.hbmMask = mask;
        icon = CreateIconIndirect(&parts);
    }
    // CreateIconIndirect copies both bitmaps, so they are deleted whether or not an icon was made.
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

}  // namespace

uint32_t IconFromPng(const std::vector<uint8_t>& png) {
    if (png.empty() || png.size() > LargestPngIconBytes) return 0;
    // The thread may already use COM in another way; the imaging component
    // works in either.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT width = 0, height = 0;
    HICON icon = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), DWORD(png.size()))) &&
        SUCCEEDED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) &&
        SUCCEEDED(decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) && width > 0 &&
        height > 0 && width <= LargestPngIconSide && height <= LargestPngIconSide &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        // The side limit checked above keeps this to at most 256 * 256 * 4 = 262144 bytes.
        std::vector<BYTE> pixels(size_t(width) * height * 4);
        if (SUCCEEDED(converter->CopyPixels(nullptr, width * 4, UINT(pixels.size()), pixels.data())))
            icon = IconFromPixels(width, height, pixels);
    }
    // The interfaces must go before CoUninitialize, which may unload the library behind them.
    Release(converter);
    Release(frame);
    Release(decoder);
    Release(stream);
    Release(factory);
    // Only a successful CoInitializeEx, S_FALSE included, is balanced; a thread already in another
    // COM mode gets a failure code and owes nothing.
    if (SUCCEEDED(com)) CoUninitialize();
    return NarrowHandle(icon);
}
