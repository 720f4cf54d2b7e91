// The system's error number for a failed file operation, in the Windows
// numbering (2: file not found, 5: access denied, ...), on every system.
#pragma once

namespace filesys {

constexpr unsigned ErrorHandleEof = 38;      // the file ended before the bytes asked for
constexpr unsigned ErrorFileTooLarge = 223;  // the file is too large to be handled

// The error of the runtime file call that failed last on this thread
// (GetLastError on Windows; errno translated elsewhere).
unsigned LastFileError();

}  // namespace filesys
