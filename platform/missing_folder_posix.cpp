/*
 * Refines ENOENT by looking up the folder part of the path.
 */
#include "platform/missing_folder_posix.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace filesys {

void NoteMissingFolder(const char* path) {
    if (errno != ENOENT) return;
    const char* slash = std::strrchr(path, '/');
    if (!slash) return;   // the working directory is there
    // "/d/a" gives "/d", but "/a" keeps its slash and gives "/".
    const std::string folder(path, slash == path ? 1 : size_t(slash - path));
    struct stat status;
    // stat may have changed errno, so both branches set it.
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) errno = ENOTDIR;
    else errno = ENOENT;
}

}  // namespace filesys
