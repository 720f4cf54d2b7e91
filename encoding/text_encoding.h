// Text encodings: encoding names and code pages, conversions between UTF-8,
// UTF-16, code points and code pages, the UTF-8 test for undeclared text, and
// reading a whole document file into the working encoding.
//
// The working encoding is the system's ANSI code page and is named "".
#pragma once

#include <cstdint>
#include <string>

#include "encoding/document_file.h"
#include "encoding/file_flags.h"
#include "encoding/file_report.h"

// Code page numbers with a meaning of their own to this engine.
constexpr int CodePageWorking = 0;       // the ANSI code page
constexpr int CodePageUtf16 = 1200;      // UTF-16 little-endian, the wide string form
constexpr int CodePageUtf16Be = 1201;
constexpr int CodePageUtf8 = 65001;
constexpr int CodePageCodePoints = 65005;  // 32-bit code points, machine order; ours only
constexpr int CodePageUnlisted = -1;

// ---- Encoding names ------------------------------------------------------

// 0 for "", 65005 for any name starting with "UTF-32" (that case exactly), the
// table's code page for a listed name (ASCII case ignored), -1 otherwise.
int EncodingNameToCodePage(const char* name);

// The name to declare for text in `codePage`: a spelling that XML readers
// commonly know and that EncodingNameToCodePage reads back as `codePage`
// ("GB2312" for 936, "windows-1252" for 1252, "UTF-8" for 65001). "" when the
// table lists no name for the code page.
std::string CodePageToEncodingName(int codePage);

// Whether text in encoding `a` must be converted to be in encoding `b`. False
// when either name is unlisted; "" stands for the ANSI code page.
bool EncodingsDiffer(const char* a, const char* b);

// Code pages whose wide-to-multibyte conversion cannot report the use of a
// default character, so a conversion into them never reports loss.
bool IsLossUnreportable(int codePage);

// ---- Conversions -----------------------------------------------------------

// One conversion, used in two calls: a sizing call without output, then a
// converting call into a buffer of the size the first call returned.
//
// Units: 1200 counts 16-bit units, 65005 32-bit code points, everything else
// (the working encoding, UTF-8 and 1201 included) bytes.
struct TextConversion {
    TextConversion(const char* sourceEncoding, const void* source, int32_t count);

    // Sizing call when `output` is null. A given `targetEncoding` replaces the
    // target name. Returns the units produced (or needed) and keeps them in
    // outputCount, which is the capacity of the converting call. 0 for an empty
    // source, an unsupported pair, or an output buffer that is too small.
    int32_t ConvertText(void* output = nullptr, const char* targetEncoding = nullptr);

    std::string targetName;      // "" at creation: the working encoding
    std::string sourceName;
    const void* sourceData;      // not owned
    int32_t sourceCount;
    int32_t outputCount = 0;
    uint32_t lossy = 0;          // a default character stood in for something
};

// The code point of the UTF-8 sequence at `cursor`, which moves past it; -1 for
// an invalid or cut sequence. Lenient: overlong forms and surrogates decode.
int32_t DecodeUtf8Char(const char*& cursor, const char* end);

// Writes the UTF-8 bytes of `codePoint` at output[position] (when output is
// given) and advances position by their number.
void EncodeUtf8Char(uint32_t codePoint, char* output, int32_t& position);

// The replacement character of the engine's own decoders.
constexpr char ReplacementChar = '?';

// ---- Detection -------------------------------------------------------------

// True when the bytes read as UTF-8 (with the engine's lenient lead-byte rule);
// stops at `count` or the first NUL. `nonAscii` receives the number of
// multibyte sequences seen.
bool ScanUtf8(int32_t count, const char* bytes, int32_t* nonAscii = nullptr);

// ---- Document files --------------------------------------------------------

// What reading a whole file met: the entries of opening it, then those of
// reading it (and closing it), each part a report of its own.
struct TextFileReport {
    FileReport opening;
    FileReport reading;
};

// Reads a whole file into `text` in the working encoding, finding a declared
// encoding with `declaredEncoding`. `flags` passes options in, which stay as
// they are, and receives the file's byte-order-mark flags once the file is
// open. True when the file was opened and read.
bool ReadDocumentFile(const char* path, DeclaredEncodingReader declaredEncoding, std::string& text,
                      TextFileReport& report, FileFlags& flags);
