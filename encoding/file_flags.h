// The bits of a document's flags word that the file reader shares with the
// document: the mode a document is in, and the byte-order mark its file had.
// The reader keeps every other bit of a word handed to it as it was.
#pragma once

#include <cstdint>

using FileFlags = uint32_t;

// File modes.
constexpr FileFlags FileRead = 0x10;    // file read mode
constexpr FileFlags FileWrite = 0x20;   // file write mode
constexpr FileFlags FileAppend = 0x40;  // file append mode
// Either mode that refuses new text.
constexpr FileFlags FileModeMask = FileRead | FileWrite;

// Byte-order marks: set by the reader for the file it read, cleared otherwise.
constexpr FileFlags FileUtf16Le = 0x01;  // text came from a UTF-16LE file
constexpr FileFlags FileUtf8Bom = 0x04;  // text came from a UTF-8 file with a mark
constexpr FileFlags FileUtf16Be = 0x80;  // text came from a UTF-16BE file
constexpr FileFlags ByteOrderMarkMask = FileUtf16Le | FileUtf8Bom | FileUtf16Be;
