// The per-document option and file-mode bits. A document hands its flags word
// to the file reader, so the file flags share this layout.
#pragma once

#include <cstdint>

using DocumentFlags = uint32_t;

constexpr DocumentFlags FileUtf16Le = 0x01;         // text came from a UTF-16LE file
constexpr DocumentFlags FileUtf8Bom = 0x04;         // text came from a UTF-8 file with a BOM
constexpr DocumentFlags IgnoreNameCase = 0x08;      // names compare with ASCII letters folded
constexpr DocumentFlags FileRead = 0x10;            // file read mode
constexpr DocumentFlags FileWrite = 0x20;           // file write mode
constexpr DocumentFlags FileAppend = 0x40;          // file append mode
constexpr DocumentFlags FileUtf16Be = 0x80;         // text came from a UTF-16BE file
constexpr DocumentFlags TrimWhitespace = 0x100;     // element text loses leading/trailing whitespace
constexpr DocumentFlags CollapseWhitespace = 0x200; // ...and inner runs become one space

// Either file mode: a document in one of them refuses new text.
constexpr DocumentFlags FileModeMask = FileRead | FileWrite;
