#include "dialogs_win32.h"

#include <commdlg.h>
#include <shobjidl.h>

#include <filesystem>
#include <vector>

#include "file_dialog_filters.h"
#include "text_win32.h"
#include "window_texts.h"

namespace rnxmark {
namespace {

// "obs files\0*.obs\0...all files\0*.*\0\0": a label and its patterns,
// joined by ';', in pairs.
std::wstring filter_text() {
    std::wstring text;
    for (const file_filter& filter : observation_file_filters()) {
        text += wide_from_utf8(filter.label);
        text.push_back(L'\0');
        for (std::size_t i = 0; i < filter.patterns.size(); ++i) {
            if (i > 0) text.push_back(L';');
            text += wide_from_utf8(filter.patterns[i]);
        }
        text.push_back(L'\0');
    }
    text.push_back(L'\0');
    return text;
}

std::wstring drive_root() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::wstring() : here.root_path().wstring();
}

}  // namespace

std::vector<std::string> open_file_dialog(HWND owner) {
    const std::wstring filters = filter_text();
    const std::wstring root = drive_root();
    const std::wstring title = wide_from_utf8(window_texts::file_dialog_title);
    // Room for many long paths: several chosen files come as their folder
    // and each name, every one ended by a NUL.
    std::vector<wchar_t> chosen(1 << 18, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrInitialDir = root.empty() ? nullptr : root.c_str();
    dialog.lpstrTitle = title.c_str();
    // NOCHANGEDIR: the current folder, and with it the drive root of the
    // next dialog, stays where the program started.
    dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                   OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return {};
    // One file: its whole path. Several: "folder\0name\0name\0\0".
    std::vector<std::wstring> parts;
    for (const wchar_t* at = chosen.data(); *at; at += parts.back().size() + 1) parts.emplace_back(at);
    if (parts.size() == 1) return {utf8_from_wide(parts.front())};
    std::wstring folder = parts.front();
    if (!folder.empty() && folder.back() != L'\\') folder.push_back(L'\\');
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(utf8_from_wide(folder + parts[i]));
    return files;
}

std::optional<std::string> folder_dialog(HWND owner, std::string_view start) {
    // The dialog is a COM object; the window's thread may have COM set up
    // already (S_FALSE), which is fine as long as it is an apartment.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    std::optional<std::string> chosen;
    IFileOpenDialog* dialog = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                   reinterpret_cast<void**>(&dialog)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
        dialog->SetTitle(wide_from_utf8(window_texts::folder_dialog_title).c_str());
        IShellItem* folder = nullptr;
        if (!start.empty() &&
            SUCCEEDED(SHCreateItemFromParsingName(wide_from_utf8(start).c_str(), nullptr, IID_IShellItem,
                                                  reinterpret_cast<void**>(&folder)))) {
            dialog->SetFolder(folder);
            folder->Release();
        }
        IShellItem* result = nullptr;
        if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&result))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                chosen = utf8_from_wide(path);
                CoTaskMemFree(path);
            }
            result->Release();
        }
        dialog->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return chosen;
}

void message_box(HWND owner, box_kind kind, std::string_view title, std::string_view text) {
    const UINT icon = kind == box_kind::warning ? MB_ICONWARNING : MB_ICONERROR;
    MessageBoxW(owner, wide_from_utf8(text).c_str(), wide_from_utf8(title).c_str(), MB_OK | icon);
}

}  // namespace rnxmark
