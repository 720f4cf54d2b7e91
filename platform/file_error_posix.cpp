// File errors elsewhere: errno, told in the Windows numbering.
#include "platform/file_error.h"

#include <cerrno>

namespace filesys {

unsigned LastFileError() {
    switch (errno) {
        case 0: return 0;
        case ENOENT: return 2;     // ERROR_FILE_NOT_FOUND
        case ENOTDIR: return 3;    // ERROR_PATH_NOT_FOUND
        case EMFILE: case ENFILE: return 4;   // ERROR_TOO_MANY_OPEN_FILES
        case EACCES: case EPERM: case EISDIR: case EROFS: return 5;   // ERROR_ACCESS_DENIED
        case ENOMEM: return 8;     // ERROR_NOT_ENOUGH_MEMORY
        case EBADF: return 6;      // ERROR_INVALID_HANDLE
        case ENOSPC: return 112;   // ERROR_DISK_FULL
        case EINVAL: return 87;    // ERROR_INVALID_PARAMETER
        case ENAMETOOLONG: return 206;   // ERROR_FILENAME_EXCED_RANGE
        case EFBIG: case EOVERFLOW: return ErrorFileTooLarge;
        default: return 31;        // ERROR_GEN_FAILURE
    }
}

}  // namespace filesys
