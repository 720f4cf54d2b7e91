// Opening a file for binary reading the way the Windows runtime does, on
// every system: a directory is no file and is refused (access denied), and a
// file another program holds without sharing is refused (sharing violation).
#pragma once

#include <cstdio>

namespace filesys {

// fopen(path, "rb"); null on failure, with LastFileError telling why.
std::FILE* OpenForReading(const char* path);

}  // namespace filesys
