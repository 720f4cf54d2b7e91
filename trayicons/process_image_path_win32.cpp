// Reading a process's executable path with the least access rights.
#include "trayicons/process_image_path.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace {

constexpr DWORD PathBufferBytes = 260;

bool QueryFullImageName(HANDLE process, std::string& path) {
    char buffer[PathBufferBytes] = {};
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

ImagePathResult ReadProcessImagePath(uint32_t processId, std::string& path) {
    bool opened = false;
    if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        opened = true;
        const bool found = QueryFullImageName(process, path);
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

std::string UnreadablePathText(uint32_t processId) {
    char buffer[PathBufferBytes];
    snprintf(buffer, sizeof buffer, "[%d]无法获取路径", static_cast<int>(processId));
    return buffer;
}

const std::string& ProcessPaths::Of(uint32_t processId) {
    auto found = paths_.find(processId);
    if (found != paths_.end()) return found->second;
    std::string path;
    switch (ReadProcessImagePath(processId, path)) {
        case ImagePathResult::Found: break;
        case ImagePathResult::NoPath: path = UnreadablePathText(processId); break;
        case ImagePathResult::CannotOpen: path.clear(); break;
    }
    return paths_.emplace(processId, std::move(path)).first->second;
}
