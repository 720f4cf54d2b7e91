// One open document file for one read: recognises the byte-order mark, finds
// the encoding, reads the bytes, drops NUL units, swaps big-endian UTF-16 and
// converts into the working encoding, reporting each step in `report`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "xml/document_flags.h"

struct DocumentFile {
    DocumentFile() = default;
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Opens for reading, measures the file, reads its first 1024 bytes for the
    // byte-order mark or the declared encoding, and positions after the mark.
    bool OpenDocumentFile(const char* path);
    // Reads `blockBytes` (at most the rest of the file) into `text` in the
    // working encoding. The text is left as it was when the read fails.
    bool ReadDocumentText(std::string& text);
    // Reads `blockBytes` into `buffer`, drops NUL units, swaps big-endian units.
    bool ReadRawUnits(void* buffer);
    // Logs "file_error" for the system's last file error. Always false.
    bool ReportFileError();
    // Closes the file if open; false (and a "file_error") when closing failed.
    bool CloseDocumentFile();

    std::FILE* handle = nullptr;
    DocumentFlags flags = 0;
    int32_t blockBytes = 0;
    int32_t fileSize = 0;
    int32_t position = 0;    // bytes consumed, the byte-order mark included
    int32_t unitSize = 0;    // 1, or 2 for UTF-16
    int32_t unitCount = 0;   // units moved by the last read
    std::string report;
    std::string encoding;    // "" : the working encoding, or not yet known

private:
    bool ReportError(unsigned errorNumber);
    void ConvertIntoWorking(const char* sourceEncoding, const void* units, int32_t count, std::string& text);
};
