// Putting a file in another place: the steps of a replacing write, and moves
// and copies that never replace what is already there. Each returns false on
// failure, with LastFileError telling why (ErrorAlreadyExists or
// ErrorFileExists when the target was taken).
#pragma once

#include <cstdio>

namespace filesys {

// Flushes a file written through `file` to the disk (its runtime buffers
// first); the file stays open.
bool FlushToDisk(std::FILE* file);
// Renames `from` to `to`, replacing a file at `to`.
bool MoveReplacing(const char* from, const char* to);
// Renames `from` to `to` unless something is at `to`. A file another
// program holds without sharing is not moved (sharing violation).
bool MoveWithoutReplacing(const char* from, const char* to);
// Copies the file `from` to a new file `to` unless something is at `to`.
bool CopyWithoutReplacing(const char* from, const char* to);
// Whether a folder is at `path` (a path in the ANSI code page).
bool IsFolder(const char* path);

}  // namespace filesys
