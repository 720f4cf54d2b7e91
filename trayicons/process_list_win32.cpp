// The list of running executables that decides which records stay.
#include "trayicons/tray_icon_state.h"

#include <windows.h>
#include <psapi.h>

#include "trayicons/process_image_path.h"

namespace {
constexpr DWORD MaxProcesses = 1024;
constexpr DWORD UnfilledId = 0xFFFFFFFF;
}  // namespace

void TrayIconStateTable::RebuildProcessList() {
    processPaths.clear();
    DWORD ids[MaxProcesses];
    for (DWORD& id : ids) id = UnfilledId;
    DWORD bytesReturned = 0;
    EnumProcesses(ids, sizeof ids, &bytesReturned);
    for (DWORD i = 0; i < MaxProcesses && ids[i] != UnfilledId; ++i) {
        std::string path;
        if (ReadProcessImagePath(ids[i], path) != ImagePathResult::Found) path = UnreadablePathText(ids[i]);
        processPaths.push_back(path);
    }
}
