// File errors elsewhere: errno, told in the Windows numbering.
#include "platform/file_error.h"

#include <cerrno>

namespace filesys {

unsigned LastFileError() {
    switch (errno) {
        case 0: return 0;
        case ENOENT: return ErrorFileNotFound;
        case ENOTDIR: return ErrorPathNotFound;
        case EMFILE: case ENFILE: return 4;   // ERROR_TOO_MANY_OPEN_FILES
        case EACCES: case EPERM: case EISDIR: case EROFS: return ErrorAccessDenied;
        case ENOMEM: return 8;     // ERROR_NOT_ENOUGH_MEMORY
        case EBADF: return 6;      // ERROR_INVALID_HANDLE
        case ENOSPC: return 112;   // ERROR_DISK_FULL
        case EINVAL: return 87;    // ERROR_INVALID_PARAMETER
        case ENAMETOOLONG: return 206;   // ERROR_FILENAME_EXCED_RANGE
        case EFBIG: case EOVERFLOW: return ErrorFileTooLarge;
        case EEXIST: return ErrorAlreadyExists;
        case EWOULDBLOCK: return ErrorSharingViolation;   // an exclusive lock stands for a file opened without sharing
        case EXDEV: return 17;     // ERROR_NOT_SAME_DEVICE
        default: return 31;        // ERROR_GEN_FAILURE
    }
}

}  // namespace filesys
