#include "trayicons/shell/common/row_images.h"

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <utility>

#include "platform/path_forms.h"
#include "trayicons/model/tray_icon_state.h"

namespace {

void DestroyIconHandle(uint32_t icon) { DestroyIcon(reinterpret_cast<HICON>(WidenHandle(icon))); }

// Whether this process can draw or pass the icon: icons of programs that have
// exited are gone, and on some systems another process's icons cannot be used.
bool IconUsable(uint32_t icon) {
    if (icon == 0) return false;
    ICONINFO info = {};
    if (!GetIconInfo(reinterpret_cast<HICON>(WidenHandle(icon)), &info)) return false;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return true;
}

}  // namespace

RowImages::RowImages() : executableIcons_(DestroyIconHandle) {}

uint32_t RowImages::ExecutableIcon(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (uint32_t cached = executableIcons_.Find(path)) return cached;
    // The executable's own first icon; the shell's file-type icon only when it
    // has none (some systems give every program a generic one there).
    // A path of MAX_PATH or more is opened in its short form.
    const std::wstring file = ShortPathForm(WidePath(path));
    HICON small = nullptr;
    if (!file.empty() && ExtractIconExW(file.c_str(), 0, nullptr, &small, 1) != 1) small = nullptr;
    if (!small && !file.empty()) {
        SHFILEINFOW fileInfo = {};
        SHGetFileInfoW(file.c_str(), 0, &fileInfo, sizeof fileInfo, SHGFI_ICON | SHGFI_SMALLICON);
        small = fileInfo.hIcon;
    }
    const uint32_t icon = NarrowHandle(small);
    // For a file that is not there (yet) some systems give a handle that is
    // no icon: not kept, so that the file is looked at again next time.
    if (IconUsable(icon)) {
        executableIcons_.Add(path, icon);
        return icon;
    }
    if (small) DestroyIcon(small);
    // A shared system icon: never destroyed, never null.
    return NarrowHandle(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));   // IDI_APPLICATION
}

uint32_t RowImages::ChooseFor(uint32_t hIcon, const std::string& path) {
    return IconUsable(hIcon) ? hIcon : ExecutableIcon(path);
}

uint32_t RowImages::ImageFor(uint32_t hIcon, const std::string& path) {
    if (IconUsable(hIcon)) return hIcon;
    {
        // Lent before it is taken, so that no release in between frees it.
        std::lock_guard<std::mutex> lock(mutex_);
        lent_.insert(path);
    }
    return ExecutableIcon(path);
}

bool RowImages::Choose(TrayIconStateTable& table) {
    // Records loaded from the state file often share a path and an old
    // handle: each pair is looked at once.
    std::map<std::pair<uint32_t, std::string>, uint32_t> chosen;
    bool any = false;
    for (size_t i = 0; i < table.Count(); ++i) {
        if (table.RunState(i).image != 0) continue;
        const TrayIconState& state = table[i];
        auto found = chosen.find({state.hIcon, state.path});
        if (found == chosen.end())
            found = chosen.emplace(std::make_pair(state.hIcon, state.path), ChooseFor(state.hIcon, state.path)).first;
        table.SetImage(i, found->second);
        any = true;
    }
    return any;
}

void RowImages::ReleaseUnused(const TrayIconStateTable& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    executableIcons_.ReleaseUnused(table, lent_);
    lent_.clear();
}
