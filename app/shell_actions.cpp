#include "app/shell_actions.h"

#include <shellapi.h>

#include <cstring>

#include "trayicons/ansi_text.h"

namespace {

std::wstring Wide(const std::string& text) {
    const std::u16string wide = WidenAnsiText(text);
    return std::wstring(wide.begin(), wide.end());
}

// Windows finds a path of MAX_PATH or more characters only in its long form.
std::wstring LongForm(const std::wstring& path) {
    if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC" + path.substr(1);   // \\server\share
    if (path.size() > 2 && path[1] == L':') return L"\\\\?\\" + path;
    return path;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file manager opens no path of MAX_PATH or more characters: such a path
// is handed to it in its short (8.3) form, where the volume keeps one.
std::wstring ForFileManager(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    const std::wstring longForm = LongForm(path);
    std::wstring shortForm(longForm.size() + 1, L'\0');   // never longer than the long form
    const DWORD length = GetShortPathNameW(longForm.c_str(), &shortForm[0], DWORD(shortForm.size()));
    if (length == 0 || length >= shortForm.size()) return path;
    shortForm.resize(length);
    if (shortForm.compare(0, 8, L"\\\\?\\UNC\\") == 0) shortForm.replace(0, 8, L"\\\\");
    else if (shortForm.compare(0, 4, L"\\\\?\\") == 0) shortForm.erase(0, 4);
    return shortForm.size() < MAX_PATH ? shortForm : path;
}

// The file manager's command line selects the file in its folder (on every
// Windows since 95, and under Wine).
bool OpenFolderSelecting(const std::wstring& file) {
    const std::wstring arguments = L"/select,\"" + ForFileManager(file) + L"\"";
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr,
                                                   SW_SHOWNORMAL)) > 32;
}

}  // namespace

bool ShowInFolder(const std::string& path) {
    const std::wstring file = Wide(path);
    if (Exists(file)) return OpenFolderSelecting(file);
    const size_t slash = file.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    const std::wstring folder = file.substr(0, slash);
    if (!Exists(folder)) return false;
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", ForFileManager(folder).c_str(), nullptr, nullptr,
                                                   SW_SHOWNORMAL)) > 32;
}

bool CopyToClipboard(HWND owner, const std::string& text) {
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
    const std::wstring wide = Wide(text);
    put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    put(CF_TEXT, text.c_str(), text.size() + 1);
    CloseClipboard();
    return copied;
}
