// Opening a file for binary reading the way the Windows runtime does: a
// directory is no file and is refused (access denied), on every system.
#pragma once

#include <cstdio>

namespace filesys {

// fopen(path, "rb"); null on failure, with LastFileError telling why.
std::FILE* OpenForReading(const char* path);

}  // namespace filesys
