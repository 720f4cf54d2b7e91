// State files a GUI test leaves where the program will read them, as an
// earlier run would have left them: written by the program's own formatter.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tray_test_programs.h"
#include "trayicons/model/tray_icon_state.h"

namespace savedstate {

// Window handles from here up belong to no window: owners of records from
// before a reboot.
constexpr uint32_t GoneWindows = 0x7FFE0000;
constexpr uint32_t GoneWindow = GoneWindows + 0x42;

// The program's state file in its working folder `folder`.
inline std::wstring StateFilePath(const std::wstring& folder) {
    return folder + L"\\" + std::wstring(StateFileName, StateFileName + std::char_traits<char>::length(StateFileName));
}

// A record the program hid in an earlier run, of an icon that calls its
// owner back with the demo programs' callback message.
inline TrayIconState HiddenRecord(const std::string& path, uint32_t hWnd, uint32_t uID, const std::string& tips) {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = 0;
    state.hWnd = hWnd;
    state.uID = uID;
    state.uCallbackMessage = traytest::DemoCallbackMessage;
    return state;
}

// The state file of `table` at `file`, as the program writes it; false when
// it could not be written.
inline bool WriteStateFile(const std::wstring& file, const TrayIconStateTable& table) {
    const std::string text = FormatStateFile(table);
    FILE* out = _wfopen(file.c_str(), L"wb");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace savedstate
