/*
 * Answers questions of DPI, system metrics, message font and window size with the per-DPI
 * functions of user32 where they are found. Without them it takes the system-wide value and scales
 * it by dpi over the system's DPI, except for the window frame, which is left unscaled. Each
 * user32 lookup is done once and kept in a static.
 */
#include "dpi_win32.h"

namespace rnxmark {
namespace {

// Looked up at run time, so that the program still starts where they are missing.
template <typename function>
function user32(const char* name) {
    return reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT system_dpi() {
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

UINT dpi_of(HWND window) {
    static const auto get_dpi_for_window = user32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (get_dpi_for_window && window) {
        // 0 means the call failed, for example on an invalid handle; the system's DPI then serves.
        if (const UINT dpi = get_dpi_for_window(window)) return dpi;
    }
    return system_dpi();
}

int metric_for_dpi(int index, UINT dpi) {
    static const auto for_dpi = user32<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (for_dpi) return for_dpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(system_dpi()));
}

LOGFONTW message_font_for_dpi(UINT dpi) {
    static const auto for_dpi = user32<BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (for_dpi && for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics.lfMessageFont;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // MulDiv keeps the sign, which marks a character height: -12 at 96 DPI becomes -18 at 144.
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(system_dpi()));
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), static_cast<int>(system_dpi()));
    return font;
}

SIZE window_size_for_client(SIZE client, DWORD style, DWORD ex_style, UINT dpi) {
    static const auto for_dpi = user32<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT r{0, 0, client.cx, client.cy};
    if (!for_dpi || !for_dpi(&r, style, FALSE, ex_style, dpi)) AdjustWindowRectEx(&r, style, FALSE, ex_style);
    // The frame pushes left and top below zero, so the size is the difference rather than right
    // and bottom alone.
    return {r.right - r.left, r.bottom - r.top};
}

}  // namespace rnxmark
