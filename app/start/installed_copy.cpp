/*
 * Tells an installed copy by a marker file beside its executable, and gives the per-user folder
 * where such a copy keeps its state.
 */
#include "app/start/installed_copy.h"

#include <windows.h>
#include <shlobj.h>

bool IsInstalledCopy(const std::wstring& executable) {
    const size_t slash = executable.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    // The separator is kept, so C:\Apps\q.exe looks for the marker in C:\Apps\.
    const std::wstring marker = executable.substr(0, slash + 1) + InstalledMarkerName;
    const DWORD attributes = GetFileAttributesW(marker.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring PerUserStateFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return std::wstring();
    std::wstring folder = appData;
    if (folder.empty()) return folder;
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"TestQuillmere";
    // An error here shows as the folder missing, which the caller reports.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

bool SameFolder(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}
