// Elsewhere: rename(2) and its no-replace form, and a copy into a file that
// must not exist yet. A file held exclusively (see open_for_reading.h) is
// neither moved nor copied, as on Windows.
#include "platform/file_moves.h"

#include "platform/file_error.h"
#include "platform/missing_folder_posix.h"
#include "platform/open_for_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace filesys {

namespace {

// False, with ENOTDIR for a folder of either path that is not there.
bool NotedMissingFolder(const char* from, const char* to) {
    NoteMissingFolder(from);
    if (errno == ENOENT) NoteMissingFolder(to);
    return false;
}

}  // namespace

bool FlushToDisk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool MoveReplacing(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool MoveWithoutReplacing(const char* from, const char* to) {
    // A file that cannot be read for another reason (permissions) still moves.
    if (std::FILE* probe = OpenForReading(from)) std::fclose(probe);
    else if (LastFileError() == ErrorSharingViolation) return false;
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return NotedMissingFolder(from, to);
    // A file system without the no-replace rename: a second name, then the
    // first one goes.
    if (link(from, to) != 0) return NotedMissingFolder(from, to);
    if (unlink(from) == 0) return true;
    const int error = errno;
    unlink(to);
    errno = error;
    return false;
}

bool CopyWithoutReplacing(const char* from, const char* to) {
    std::FILE* in = OpenForReading(from);
    if (!in) return false;
    const int descriptor = open(to, O_WRONLY | O_CREAT | O_EXCL, 0666);
    std::FILE* out = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (!out) {
        const int error = errno;
        if (descriptor >= 0) close(descriptor);
        std::fclose(in);
        errno = error;
        NoteMissingFolder(to);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    for (size_t count; ok && (count = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = std::fwrite(buffer, 1, count, out) == count;
    ok = ok && !std::ferror(in) && FlushToDisk(out);
    const int error = errno;
    ok = std::fclose(out) == 0 && ok;
    std::fclose(in);
    if (ok) return true;
    std::remove(to);   // ours: it did not exist before
    errno = error;
    return false;
}

bool IsFolder(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace filesys
