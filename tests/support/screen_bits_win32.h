// The screen's pixels for the Win32 drivers: a rectangle of them as a
// bitmap, and that bitmap as a BMP file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace rnxmark {

// Copies a rectangle of the screen into a top-down 32-bit bitmap and hands
// its header and bits to use(), whose result it returns.
template <typename Use>
inline auto with_screen_bits(const RECT& r, Use&& use) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    auto result = use(info.bmiHeader, static_cast<const std::uint32_t*>(bits));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

// Writes the 32-bit top-down DIB as a BMP file, Windows' own picture format;
// the screenshot script turns it into a PNG on the Linux side.
inline bool write_bmp(const std::filesystem::path& file, const BITMAPINFOHEADER& header, const void* bits) {
    const DWORD pixels = static_cast<DWORD>(header.biWidth) * static_cast<DWORD>(-header.biHeight) * 4;
    BITMAPFILEHEADER head{};
    head.bfType = 0x4D42;  // "BM"
    head.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    head.bfSize = head.bfOffBits + pixels;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&head), sizeof head);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(static_cast<const char*>(bits), pixels);
    return static_cast<bool>(out);
}

}  // namespace rnxmark
