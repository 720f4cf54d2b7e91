// What reading a document file met, one typed entry per step, in order. The
// document turns the entries into its result log (xml/read_text_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FileEvent : uint8_t {
    FileError,       // number: the system's error number; text: its message ("" when too long)
    ByteOrderMark,   // the file starts with a byte-order mark
    Read,            // number: units read; text: the encoding they were read in ("": not known)
    NullsRemoved,    // number: NUL units dropped
    EndianSwap,      // big-endian units were swapped
    ConvertedTo,     // number: bytes of the converted text; text: its encoding ("": the working one)
    ConversionLoss,  // a default character stood in for something
    Utf8Detection,   // the encoding was not declared, so the bytes were tested for UTF-8
};

struct FileEntry {
    FileEvent event;
    int32_t number = 0;
    std::string text;
};

using FileReport = std::vector<FileEntry>;
