/*
 * Writes, flushes and closes a ".tmp" file first and renames it over the target last, so the
 * rename puts only complete contents in place.
 */
#include "platform/replace_file.h"

#include "platform/file_error.h"
#include "platform/file_moves.h"

#include <cstdio>

namespace {

bool WriteAndClose(std::FILE* file, const std::string& contents, unsigned& error) {
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size() && filesys::FlushToDisk(file);
    // Read before fclose, which could overwrite it; a close error counts only when nothing failed
    // earlier.
    if (!ok) error = filesys::LastFileError();
    if (std::fclose(file) == 0) return ok;
    if (ok) error = filesys::LastFileError();
    return false;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& contents, unsigned* error) {
    unsigned failure = 0;
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        failure = filesys::LastFileError();
    } else if (WriteAndClose(file, contents, failure)) {
        if (filesys::MoveReplacing(temporary.c_str(), path.c_str())) return true;
        failure = filesys::LastFileError();
    }
    // The error is already saved, so remove cannot disturb it.
    if (file) std::remove(temporary.c_str());
    if (error) *error = failure;
    return false;
}
