// The system's error number for a failed file operation, in the Windows
// numbering (2: file not found, 5: access denied, ...), on every system.
#pragma once

#include <string>

namespace filesys {

constexpr unsigned ErrorFileNotFound = 2;
constexpr unsigned ErrorPathNotFound = 3;
constexpr unsigned ErrorAccessDenied = 5;
constexpr unsigned ErrorSharingViolation = 32;  // another program holds the file open without sharing
constexpr unsigned ErrorLockViolation = 33;     // another program has locked a part of it
constexpr unsigned ErrorHandleEof = 38;         // the file ended before the bytes asked for
constexpr unsigned ErrorFileExists = 80;        // a copy found its target taken
constexpr unsigned ErrorAlreadyExists = 183;    // a move found its target taken
constexpr unsigned ErrorFileTooLarge = 223;     // the file is too large to be handled

// The error of the runtime file call that failed last on this thread
// (GetLastError on Windows; errno translated elsewhere).
unsigned LastFileError();

// The system's text for a file error, its first line only so that it fits a
// line of text; "" for 0 or a number the system has no text for.
std::string FileErrorText(unsigned error);

}  // namespace filesys
