#include "tools/Screenshot.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// The distribution's header-only PNG writer (libstb-dev); it is handed a file of our own.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Owners of the GDI objects a capture needs.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { if (dc) ReleaseDC(nullptr, dc); }
};
struct MemoryDC {
    HDC dc;
    explicit MemoryDC(HDC like) : dc(CreateCompatibleDC(like)) {}
    ~MemoryDC() { if (dc) DeleteDC(dc); }
};
struct Bitmap {
    HBITMAP bitmap = nullptr;
    ~Bitmap() { if (bitmap) DeleteObject(bitmap); }
};

void AppendToFile(void* file, void* data, int size)
{
    fwrite(data, 1, size_t(size), static_cast<FILE*>(file));
}

// Writes 8-bit RGB pixels, top row first, as a PNG file.
bool SavePng(const std::wstring& path, int width, int height, const uint8_t* rgb)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file)
        return false;
    bool ok = stbi_write_png_to_func(AppendToFile, file, width, height, 3, rgb, width * 3) != 0;
    ok = !ferror(file) && ok;
    return fclose(file) == 0 && ok;
}

} // namespace

// The window's own DC would miss a frame that a window manager draws, and Wine's PrintWindow
// draws neither the frame nor the child windows: the pixels come from the screen.
bool CaptureWindow(HWND wnd, const std::wstring& path)
{
    RECT rc;
    GetWindowRect(wnd, &rc);
    int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (width <= 0 || height <= 0)
        return false;
    ScreenDC screen;
    MemoryDC mem(screen.dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Bitmap dib;
    dib.bitmap = CreateDIBSection(screen.dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!screen.dc || !mem.dc || !dib.bitmap)
        return false;
    HGDIOBJ old = SelectObject(mem.dc, dib.bitmap);
    bool copied = BitBlt(mem.dc, 0, 0, width, height, screen.dc, rc.left, rc.top, SRCCOPY) != FALSE;
    SelectObject(mem.dc, old);
    if (!copied)
        return false;
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    const uint8_t* bgrx = static_cast<const uint8_t*>(bits);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgb[i * 3 + 0] = bgrx[i * 4 + 2];
        rgb[i * 3 + 1] = bgrx[i * 4 + 1];
        rgb[i * 3 + 2] = bgrx[i * 4 + 0];
    }
    return SavePng(path, width, height, rgb.data());
}

