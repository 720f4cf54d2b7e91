#include "platform/path_forms.h"

#include <windows.h>

#include "platform/ansi_text.h"

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* start) { return text.rfind(start, 0) == 0; }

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
