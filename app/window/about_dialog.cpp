#include "app/window/about_dialog.h"

#include "platform/ui_placement.h"
#include "platform/ui_text.h"
#include "resources/resource.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The file version of this executable, from its version resource: the box
// then never disagrees with what the file says of itself.
std::string FileVersion() {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(VS_VERSION_INFO), MAKEINTRESOURCEA(16));   // RT_VERSION
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    // VS_FIXEDFILEINFO starts with its signature, on a 32-bit boundary.
    for (DWORD at = 0; bytes && at + sizeof(VS_FIXEDFILEINFO) <= size; at += 4) {
        VS_FIXEDFILEINFO info;
        std::memcpy(&info, bytes + at, sizeof info);
        if (info.dwSignature != 0xFEEF04BD) continue;
        return std::to_string(HIWORD(info.dwFileVersionMS)) + "." + std::to_string(LOWORD(info.dwFileVersionMS)) +
               "." + std::to_string(HIWORD(info.dwFileVersionLS)) + "." + std::to_string(LOWORD(info.dwFileVersionLS));
    }
    return std::string();
}

// Moves `window` down by `dy` (keep SWP_NOSIZE) or makes it taller by `dy`
// (keep SWP_NOMOVE); `parent` is null for a top-level window.
void StretchDown(HWND parent, HWND window, int dy, UINT keep) {
    RECT rect;
    GetWindowRect(window, &rect);
    if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    if (keep == SWP_NOSIZE) rect.top += dy;
    else rect.bottom += dy;
    SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 keep | SWP_NOZORDER);
}

// The template gives the path one line; a longer path wraps, and the edit,
// the OK button and the box grow by the lines it takes, so it shows whole.
void FitPathLines(HWND dialog, HWND edit) {
    const int lines = int(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    if (lines < 2) return;
    const LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
    const LRESULT second = SendMessageA(edit, EM_POSFROMCHAR, SendMessageA(edit, EM_LINEINDEX, 1, 0), 0);
    const int lineHeight = short(HIWORD(second)) - short(HIWORD(first));
    if (lineHeight <= 0) return;
    const int extra = (lines - 1) * lineHeight;
    StretchDown(dialog, edit, extra, SWP_NOMOVE);
    StretchDown(dialog, GetDlgItem(dialog, IDOK), extra, SWP_NOSIZE);
    StretchDown(nullptr, dialog, extra, SWP_NOMOVE);
}

}  // namespace

CAboutDlg::CAboutDlg(HWND parent, std::string stateFile)
    : ui::Dialog(IDD_ABOUTBOX, parent), stateFile_(std::move(stateFile)) {}

BOOL CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    const std::string version = FileVersion();
    if (!version.empty())
        SetDlgItemTextW(GetSafeHwnd(), IDC_ABOUT_VERSION, ui::Format(IDS_ABOUT_VERSION, {ui::Widen(version)}).c_str());
    // A read-only edit: a long path wraps within it and can be copied.
    SetDlgItemTextW(GetSafeHwnd(), IDC_ABOUT_STATE_FILE, ui::Widen(stateFile_).c_str());
    FitPathLines(GetSafeHwnd(), GetDlgItem(IDC_ABOUT_STATE_FILE));
    HWND owner = GetWindow(GetSafeHwnd(), GW_OWNER);
    if (owner) ui::CenterOver(GetSafeHwnd(), owner);
    return TRUE;
}
