/*
 * Turns the field table into child windows and works out the room each one asks for.
 * create_field_controls makes them at zero size with their text, hint and tick; font_for builds a
 * font, and size_field_control hands it to a control and returns a size in pixels without resizing
 * the control itself. Both take the text through the same conversions, so what is measured is what
 * was created. A size holds for one font and DPI and must be taken again when either changes.
 */
#include "controls_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "control_ids_win32.h"
#include "dpi_win32.h"
#include "text_win32.h"

namespace rnxmark {
namespace {

// The style a field's text alignment and default button ask for, beyond
// its kind's own.
DWORD style_of(const window_field& f) {
    DWORD style = 0;
    // ES_RIGHT has the same value as SS_RIGHT, so it aligns a label as well as an edit; on a
    // button that bit is part of the button's type.
    if (f.align == text_align::right) style |= ES_RIGHT;
    if (f.is_default) style |= BS_DEFPUSHBUTTON;
    return style;
}

struct control_class {
    const wchar_t* name;
    DWORD style;
    DWORD ex_style;
};

control_class class_of(field_kind kind) {
    switch (kind) {
        case field_kind::label:
            return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
        case field_kind::entry:
        case field_kind::path_box:
            return {WC_EDITW, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case field_kind::text_area:
            // No wrapping: a long line scrolls sideways.
            return {WC_EDITW,
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                    WS_EX_CLIENTEDGE};
        case field_kind::button:
            return {WC_BUTTONW, WS_TABSTOP, 0};
        case field_kind::check:
            return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    }
    return {};
}

struct font_measure {
    int zero_width = 0;  // of '0', by which widths are counted
    int line_height = 0;
    int text_width = 0;  // of the field's own text
};

font_measure measure(HDC dc, HFONT font, std::wstring_view text) {
    // Extents are taken in the font selected at the time; the old one goes back because a font
    // can't be deleted while a DC holds it.
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE zero{}, extent{};
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    return {zero.cx, metrics.tmHeight, extent.cx};
}

// Width and height of a push button in dialog units of the message font, as
// Windows' own dialogs size theirs.
struct dialog_units {
    int x = 0;  // pixels per 4 horizontal units
    int y = 0;  // pixels per 8 vertical units
};

dialog_units dialog_units_of(HDC dc, HFONT message) {
    const HGDIOBJ old = SelectObject(dc, message);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE letters{};
    constexpr wchar_t alphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32W(dc, alphabet, 52, &letters);
    SelectObject(dc, old);
    // The average letter width, rounded: 52 letters 338 pixels wide give 338 / 26 = 13, then (13 +
    // 1) / 2 = 7.
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

}  // namespace

void create_field_controls(HWND parent) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const window_field& f : window_fields) {
        const control_class c = class_of(f.kind);
        const std::wstring text = with_crlf(wide_from_utf8(f.text));
        const HWND control =
            CreateWindowExW(c.ex_style, c.name, text.c_str(), WS_CHILD | WS_VISIBLE | c.style | style_of(f), 0, 0, 0,
                            0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_of(f.id))), instance, nullptr);
        // An empty entry with a hint says in grey what it is for, also when focused.
        if (!f.hint.empty()) {
            const std::wstring hint = wide_from_utf8(f.hint);
            SendMessageW(control, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(hint.c_str()));
        }
        if (f.checked) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    }
}

// Windows has no fixed-pitch font setting of its own: Courier New at 10
// points.
HFONT font_for(const field_font& f, UINT dpi) {
    LOGFONTW font = message_font_for_dpi(dpi);
    int points = f.points;
    bool bold = f.bold;
    if (f.family == font_family::fixed) {
        font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpynW(font.lfFaceName, L"Courier New", LF_FACESIZE);
        if (points == 0) points = 10;
    } else if (points == 0 && font.lfWeight >= FW_BOLD) {
        bold = true;  // the message font as the system gives it
    }
    // A negative height asks for the character height without internal leading: 10 points at 96
    // DPI give -13. With 0 points the message font's own height stays, already scaled to dpi.
    if (points > 0) font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    // Weights in between are dropped: a semi-bold message font of 600 becomes FW_NORMAL unless the
    // field asks for bold.
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    // The caller owns the font and must keep it while a control uses it, since WM_SETFONT makes no
    // copy.
    return CreateFontIndirectW(&font);
}

grid_size size_field_control(HWND control, const window_field& f, HFONT font, const control_measure& at) {
    const UINT dpi = at.dpi;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const font_measure m = measure(at.dc, font, with_crlf(wide_from_utf8(f.text)));
    const int edge_x = 2 * metric_for_dpi(SM_CXEDGE, dpi);
    const int edge_y = 2 * metric_for_dpi(SM_CYEDGE, dpi);
    int margins = 0;
    if (f.kind == field_kind::entry || f.kind == field_kind::path_box || f.kind == field_kind::text_area) {
        // Comes after WM_SETFONT, because EC_USEFONTINFO works the margins out from the font in
        // use; they are then read back for the width.
        SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
        const LRESULT both = SendMessageW(control, EM_GETMARGINS, 0, 0);
        margins = LOWORD(both) + HIWORD(both);
    }
    switch (f.kind) {
        case field_kind::label:
            return grid_size{m.text_width, m.line_height};
        case field_kind::entry:
        case field_kind::path_box:
            return grid_size{f.chars * m.zero_width + margins + edge_x + scaled(2, dpi),
                             f.lines * m.line_height + edge_y + scaled(4, dpi)};
        case field_kind::text_area:
            // The scroll bars take their room inside the control, so it is added here for the full
            // chars by lines to show.
            return grid_size{
                f.chars * m.zero_width + margins + edge_x + metric_for_dpi(SM_CXVSCROLL, dpi) + scaled(2, dpi),
                f.lines * m.line_height + edge_y + metric_for_dpi(SM_CYHSCROLL, dpi) + scaled(4, dpi)};
        case field_kind::button: {
            const dialog_units units = dialog_units_of(at.dc, at.message_font);
            // The width adds 8 horizontal dialog units; the height is 14 vertical units, or more
            // for a tall font. At 96 DPI with both fonts 15 high, 26 beats 15 + 8 = 23; a field
            // font 30 high gives 38.
            return grid_size{f.chars * m.zero_width + 2 * units.x,
                             std::max(MulDiv(14, units.y, 8), m.line_height + scaled(8, dpi))};
        }
        case field_kind::check:
            return grid_size{m.text_width + metric_for_dpi(SM_CXMENUCHECK, dpi) + scaled(6, dpi),
                             std::max(m.line_height, metric_for_dpi(SM_CYMENUCHECK, dpi)) + scaled(2, dpi)};
    }
    return grid_size{};
}

}  // namespace rnxmark
