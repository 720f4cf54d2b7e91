// A copy the installer put in place keeps one state folder per user, whatever
// folder it is started from (the Start menu one day, a double-click the next);
// a copy run from the zip or a build keeps the working directory's file.
#pragma once

#include <string>

// The file the installer leaves beside the program.
constexpr const wchar_t* InstalledMarkerName = L"TestQuillmere.installed";

// Whether the program at `executable` was installed: the marker is beside it.
bool IsInstalledCopy(const std::wstring& executable);

// "<the user's roaming application data>\TestQuillmere", made when missing;
// empty when the system names no such folder. Whether it could be made, the
// caller sees by looking at it.
std::wstring PerUserStateFolder();

// Whether two full paths name the same folder, as the file system compares
// names (letter case ignored).
bool SameFolder(const std::wstring& a, const std::wstring& b);
