// Reading a process's executable path with the least access rights, whole
// however long it is.
#include "trayicons/shell/common/process_image_path.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>

#include "platform/path_forms.h"

namespace {

// Paths are read into MAX_PATH bytes first, and into twice as many while
// they do not fit, up to the longest path the system has: 32767 UTF-16
// units, each up to two bytes in a double-byte code page.
constexpr DWORD FirstPathBytes = MAX_PATH;
constexpr DWORD MostPathBytes = 2 * 32768;

enum class Fill { Whole, Cut, Failed };

// Calls `read(buffer, size, length)` with growing buffers until the path
// fits. A path that was cut is never taken: it would name another file, or
// a folder.
template <typename Text, typename Read>
bool ReadWholePath(Read read, Text& path) {
    Text buffer;
    for (DWORD size = FirstPathBytes;; size = std::min(2 * size, MostPathBytes)) {
        buffer.assign(size, typename Text::value_type());
        DWORD length = 0;
        const Fill fill = read(&buffer[0], size, length);
        if (fill == Fill::Whole) {
            path.assign(buffer, 0, length);
            return true;
        }
        if (fill == Fill::Failed || size == MostPathBytes) return false;
    }
}

// The calls that return the length they copied fill the whole buffer, less
// its NUL, when the path was longer: such a length may be a cut path.
Fill FillOf(DWORD length, DWORD size) {
    if (length == 0) return Fill::Failed;
    return length + 1 >= size ? Fill::Cut : Fill::Whole;
}

bool QueryFullImageName(HANDLE process, std::wstring& path) {
    return ReadWholePath([&](wchar_t* buffer, DWORD size, DWORD& length) {
        length = size;
        if (QueryFullProcessImageNameW(process, 0, buffer, &length)) return length ? Fill::Whole : Fill::Failed;
        return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? Fill::Cut : Fill::Failed;
    }, path);
}

bool QueryModuleFileName(HANDLE process, std::wstring& path) {
    return ReadWholePath([&](wchar_t* buffer, DWORD size, DWORD& length) {
        length = GetModuleFileNameExW(process, nullptr, buffer, size);
        return FillOf(length, size);
    }, path);
}

}  // namespace

namespace {

ImagePathResult ReadWidePath(uint32_t processId, std::wstring& path) {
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

}  // namespace

ImagePathResult ReadProcessImagePath(uint32_t processId, std::string& path, std::u16string& whole) {
    std::wstring wide;
    const ImagePathResult result = ReadWidePath(processId, wide);
    whole.clear();
    if (result != ImagePathResult::Found) return result;
    std::wstring wholeForm;
    path = AnsiPathForm(wide, wholeForm);
    whole.assign(wholeForm.begin(), wholeForm.end());
    return result;
}

std::string OwnExecutablePath() {
    std::string path;
    ReadWholePath([](char* buffer, DWORD size, DWORD& length) {
        length = GetModuleFileNameA(nullptr, buffer, size);
        return FillOf(length, size);
    }, path);
    return path;
}
