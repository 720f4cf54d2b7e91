#include "app/list/shell_actions.h"

#include <shellapi.h>

#include <cstring>

#include "platform/path_forms.h"

namespace {

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(LongPathForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file manager's command line selects the file in its folder (on every
// Windows since 95, and under Wine).
bool OpenFolderSelecting(const std::wstring& file) {
    // The file manager opens no path of MAX_PATH or more: such a one goes in its short form.
    const std::wstring arguments = L"/select,\"" + ShortPathForm(file) + L"\"";
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr,
                                                   SW_SHOWNORMAL)) > 32;
}

}  // namespace

bool ShowInFolder(const std::string& path, const std::u16string& whole) {
    const std::wstring file = whole.empty() ? WidePath(path) : std::wstring(whole.begin(), whole.end());
    if (Exists(file)) return OpenFolderSelecting(file);
    const size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    const std::wstring folder = file.substr(0, slash);
    if (!Exists(folder)) return false;
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", ShortPathForm(folder).c_str(), nullptr, nullptr,
                                                   SW_SHOWNORMAL)) > 32;
}

bool CopyToClipboard(HWND owner, const std::string& text, const std::u16string& whole) {
    if (!OpenClipboard(owner)) return false;
    EmptyClipboard();
    bool copied = true;
    // Each format in memory of its own, which the clipboard then owns.
    auto put = [&](UINT format, const void* data, size_t bytes) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        void* locked = memory ? GlobalLock(memory) : nullptr;
        if (!locked) {
            if (memory) GlobalFree(memory);
            copied = false;
            return;
        }
        std::memcpy(locked, data, bytes);
        GlobalUnlock(memory);
        if (!SetClipboardData(format, memory)) {
            GlobalFree(memory);
            copied = false;
        }
    };
    const std::wstring wide = whole.empty() ? WidePath(text) : std::wstring(whole.begin(), whole.end());
    put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    put(CF_TEXT, text.c_str(), text.size() + 1);
    CloseClipboard();
    return copied;
}
