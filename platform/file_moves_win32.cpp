/*
 * Passes on the result of the Win32 calls and does nothing after a failure, so the thread's last
 * error still tells why.
 */
#include "platform/file_moves.h"

#include <windows.h>
#include <io.h>

namespace filesys {

bool FlushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

bool MoveReplacing(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool MoveWithoutReplacing(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH);
}

// TRUE makes the copy fail when the target exists.
bool CopyWithoutReplacing(const char* from, const char* to) { return CopyFileA(from, to, TRUE); }

bool IsFolder(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace filesys
