// Elsewhere a directory opens as a stream, and nothing stops reading a file
// another program holds: refuse both as Windows does. An exclusive flock
// stands for a file opened on Windows without sharing.
#include "platform/open_for_reading.h"

#include "platform/missing_folder_posix.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace filesys {

std::FILE* OpenForReading(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        NoteMissingFolder(path);
        return nullptr;
    }
    struct stat status;
    int refusal = 0;
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
        refusal = EISDIR;
    else if (flock(fileno(file), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        refusal = EWOULDBLOCK;
    else
        flock(fileno(file), LOCK_UN);   // only the test is wanted, not a lock held while reading
    if (refusal == 0) return file;
    std::fclose(file);
    errno = refusal;
    return nullptr;
}

}  // namespace filesys
