// The list of running executables that decides which records stay.
#include "trayicons/process_image_path.h"

#include <windows.h>
#include <psapi.h>

#include "trayicons/process_ids.h"

bool ListRunningExecutables(ProcessPaths& paths, std::vector<std::string>& running) {
    std::vector<uint32_t> ids;
    const bool listed = CollectProcessIds(
        [](uint32_t* buffer, uint32_t bytes, uint32_t* bytesReturned) {
            DWORD returned = 0;
            const bool ok = EnumProcesses(reinterpret_cast<DWORD*>(buffer), bytes, &returned) != FALSE;
            *bytesReturned = returned;
            return ok;
        },
        ids);
    running.clear();
    running.reserve(ids.size());
    for (uint32_t id : ids) {
        const std::string& path = paths.Of(id);
        // A process that cannot be opened is listed by its placeholder too.
        running.push_back(path.empty() ? UnreadablePathText(id) : path);
    }
    return listed;
}
