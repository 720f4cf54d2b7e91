#include "platform/path_forms.h"

#include <windows.h>

#include "platform/ansi_text.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

// `text` in the ANSI code page; false when a character had to be replaced.
bool NarrowWhole(const std::wstring& text, std::string& ansi) {
    ansi.clear();
    if (text.empty()) return true;
    if (GetACP() == CP_UTF8) {   // holds every character, and takes no flags
        const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
        ansi.assign(size_t(size > 0 ? size : 0), '\0');
        if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), &ansi[0], size, nullptr, nullptr);
        return size > 0;
    }
    BOOL lost = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), int(text.size()), nullptr, 0, nullptr, &lost);
    if (size <= 0) return false;
    ansi.assign(size_t(size), '\0');
    lost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), int(text.size()), &ansi[0], size, nullptr, &lost);
    return !lost;
}

}  // namespace

std::wstring LongPathForm(const std::wstring& path) {
    if (path.size() < MAX_PATH || StartsWith(path, L"\\\\?\\")) return path;
    if (StartsWith(path, L"\\\\")) return L"\\\\?\\UNC" + path.substr(1);   // \\server\share
    if (path.size() > 2 && path[1] == L':') return L"\\\\?\\" + path;
    return path;
}

std::wstring ShortPathForm(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    const std::wstring longForm = LongPathForm(path);
    std::wstring shortForm(longForm.size() + 1, L'\0');   // never longer than the long form
    const DWORD length = GetShortPathNameW(longForm.c_str(), &shortForm[0], DWORD(shortForm.size()));
    if (length == 0 || length >= shortForm.size()) return path;
    shortForm.resize(length);
    if (StartsWith(shortForm, L"\\\\?\\UNC\\")) shortForm.replace(0, 8, L"\\\\");
    else if (StartsWith(shortForm, L"\\\\?\\")) shortForm.erase(0, 4);
    return shortForm.size() < MAX_PATH ? shortForm : path;
}

std::wstring WidePath(const std::string& path) {
    const std::u16string wide = WidenAnsiText(path);
    return std::wstring(wide.begin(), wide.end());
}

namespace {

// The short form of `path`, or empty when the volume gives none.
std::wstring ShortForm(const std::wstring& path) {
    // The long form lets the system find a path of any length.
    const std::wstring longForm = path.size() < MAX_PATH ? path : LongPathForm(path);
    std::wstring shortForm(longForm.size() + 1, L'\0');
    const DWORD length = GetShortPathNameW(longForm.c_str(), &shortForm[0], DWORD(shortForm.size()));
    if (length == 0 || length >= shortForm.size()) return std::wstring();
    shortForm.resize(length);
    if (StartsWith(shortForm, L"\\\\?\\UNC\\")) shortForm.replace(0, 8, L"\\\\");
    else if (StartsWith(shortForm, L"\\\\?\\")) shortForm.erase(0, 4);
    return shortForm;
}

}  // namespace

std::string AnsiPathForm(const std::wstring& path, std::wstring& whole) {
    whole.clear();
    std::string ansi;
    if (NarrowWhole(path, ansi)) return ansi;
    whole = path;
    // Only the folders are shortened where the file's own name fits the code
    // page: programs are known by that name (this program's own icon too).
    std::string shortAnsi;
    const size_t slash = path.find_last_of(L"\\/");
    std::string name;
    if (slash != std::wstring::npos && NarrowWhole(path.substr(slash), name)) {
        const std::wstring folder = ShortForm(path.substr(0, slash));
        if (!folder.empty() && NarrowWhole(folder, shortAnsi)) return shortAnsi + name;
    }
    const std::wstring shortForm = ShortForm(path);
    if (!shortForm.empty() && NarrowWhole(shortForm, shortAnsi)) return shortAnsi;
    return ansi;
}
