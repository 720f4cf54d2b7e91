#include "app/about_dialog.h"

#include "platform/ui_placement.h"
#include "resources/resource.h"

#include <cstdint>
#include <cstring>
#include <string>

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

}  // namespace

CAboutDlg::CAboutDlg(HWND parent) : ui::Dialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    const std::string version = FileVersion();
    if (!version.empty()) SetDlgItemTextA(GetSafeHwnd(), IDC_ABOUT_VERSION, ("文件版本 " + version).c_str());
    HWND owner = GetWindow(GetSafeHwnd(), GW_OWNER);
    if (owner) ui::CenterOver(GetSafeHwnd(), owner);
    return TRUE;
}
