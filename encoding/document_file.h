// One open document file for one read: recognises the byte-order mark, finds
// the encoding, reads the bytes, drops NUL units, swaps big-endian UTF-16 and
// converts into the working encoding, recording each step in `report`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "encoding/file_flags.h"
#include "encoding/file_report.h"

// The encoding that a text declares about itself, "" when none; the file's
// first 1024 bytes are handed to it, ending at their first NUL. Reading the
// declaration is reading markup, which the layer above does.
using DeclaredEncodingReader = std::string (*)(const char* head);

struct DocumentFile {
    DocumentFile() = default;
    ~DocumentFile();
    DocumentFile(const DocumentFile&) = delete;
    DocumentFile& operator=(const DocumentFile&) = delete;

    // Opens for reading, measures the file, reads its first 1024 bytes for the
    // byte-order mark or the declared encoding, and positions after the mark.
    bool OpenDocumentFile(const char* path, DeclaredEncodingReader declaredEncoding);
    // Reads `blockBytes` (at most the rest of the file) into `text` in the
    // working encoding. The text is left as it was when the read fails, and a
    // conversion that gives nothing from units read fails (a FileError of
    // ErrorNoUnicodeTranslation).
    bool ReadDocumentText(std::string& text, int32_t blockBytes);
    // Reads `blockBytes` (at most the rest of the file) into `bytes` as the
    // file holds them, NUL bytes dropped, for a caller that chooses their
    // encoding itself and converts them with ConvertIntoWorking. A file with
    // a UTF-16 mark is refused (a FileError of ErrorInvalidParameter): its
    // units are read with ReadDocumentText.
    bool ReadDocumentBytes(std::string& bytes, int32_t blockBytes);
    // Converts `count` units in `sourceEncoding` into `text` in the working
    // encoding, recording ConvertedTo (and ConversionLoss). Nothing from
    // something fails (a FileError of ErrorNoUnicodeTranslation), leaving
    // `text` as it was.
    bool ConvertIntoWorking(const char* sourceEncoding, const void* units, int32_t count, std::string& text);
    // Records a FileError for the system's last file error. Always false.
    bool ReportFileError();
    // Closes the file if open; false (and a FileError) when closing failed.
    bool CloseDocumentFile();

    std::FILE* handle = nullptr;
    FileFlags flags = 0;
    int32_t fileSize = 0;
    int32_t position = 0;    // bytes consumed, the byte-order mark included
    int32_t unitSize = 0;    // 1, or 2 for UTF-16
    int32_t unitCount = 0;   // units moved by the last read
    FileReport report;       // of the last open or read
    std::string encoding;    // "" : the working encoding, or not yet known

private:
    // Reads `blockBytes` into `buffer`, drops NUL units, swaps big-endian units.
    bool ReadRawUnits(void* buffer, int32_t blockBytes);
    bool ReportError(unsigned errorNumber);
    void Record(FileEvent event, int32_t number = -1, std::string text = std::string());
};
