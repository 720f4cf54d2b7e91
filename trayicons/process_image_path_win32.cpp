// Reading a process's executable path with the least access rights.
#include "trayicons/process_image_path.h"

#include <windows.h>
#include <psapi.h>

namespace {

constexpr DWORD PathBufferBytes = 260;

bool QueryFullImageName(HANDLE process, std::string& path) {
    char buffer[PathBufferBytes] = {};
    // The size goes in as the buffer's capacity and comes back as the number of characters without
    // the terminating null, so the assign below copies exactly the name.
    DWORD size = PathBufferBytes;
    if (!QueryFullProcessImageNameA(process, 0, buffer, &size) || size == 0) return false;
    path.assign(buffer, size);
    return true;
}

bool QueryModuleFileName(HANDLE process, std::string& path) {
    char buffer[PathBufferBytes] = {};
    DWORD length = GetModuleFileNameExA(process, nullptr, buffer, PathBufferBytes);
    if (length == 0) return false;
    path.assign(buffer, length < PathBufferBytes ? length : PathBufferBytes - 1);
    return true;
}

}  // namespace

// The second attempt runs when the first open fails and also when it succeeds but gives no name.
// If either open worked, a total failure is NoPath, otherwise CannotOpen. The caller's string is
// written only on Found.
ImagePathResult ReadProcessImagePath(uint32_t processId, std::string& path) {
    bool opened = false;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        opened = true;
        const bool found = QueryFullImageName(process, path);
        // Closed before the result is tested, so the early return cannot leak the handle.
        CloseHandle(process);
        if (found) return ImagePathResult::Found;
    }
    if (HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)) {
        opened = true;
        const bool found = QueryModuleFileName(process, path);
        CloseHandle(process);
        if (found) return ImagePathResult::Found;
    }
    return opened ? ImagePathResult::NoPath : ImagePathResult::CannotOpen;
}
