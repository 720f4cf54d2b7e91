#include "platform/running_program_path.h"

#include <windows.h>

#include <vector>

namespace filesys {

std::wstring RunningProgramPath() {
    // A path longer than the buffer is cut to fit it: try again with more room.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace filesys
