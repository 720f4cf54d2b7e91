// Reading a document file: byte-order mark, declared or detected encoding,
// NUL removal, byte swapping and conversion into the working encoding. The
// declared encoding is found by the caller's reader of markup.
#include "encoding/document_file.h"

#include "encoding/text_encoding.h"
#include "platform/file_error.h"
#include "platform/open_for_reading.h"
#include "platform/text_services.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t HeadBytes = 1024;   // enough for a mark and a declaration
constexpr size_t MessageBufferBytes = 100;

struct ByteOrderMark {
    const char* bytes;
    int32_t length;
    const char* encoding;
    FileFlags flag;
};

// Tested in this order.
const ByteOrderMark ByteOrderMarkTable[] = {
    {"\xEF\xBB\xBF", 3, "UTF-8", FileUtf8Bom},
    {"\xFF\xFE", 2, "UTF-16LE", FileUtf16Le},
    {"\xFE\xFF", 2, "UTF-16BE", FileUtf16Be},
};

// The file's size with 64-bit positions, so that a file of 2 GB or more is
// seen as such instead of wrapping; -1 when it cannot be measured.
int64_t MeasureFile(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    const int64_t size = _ftelli64(file);
    if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
#else
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    const int64_t size = ftello(file);
    if (fseeko(file, 0, SEEK_SET) != 0) return -1;
#endif
    return size;
}

// Bytes per unit that ConvertText counts for a source encoding.
int32_t SourceUnitBytes(const char* encodingName) {
    switch (EncodingNameToCodePage(encodingName)) {
        case CodePageUtf16: return 2;
        case CodePageCodePoints: return 4;
        default: return 1;
    }
}

}  // namespace

DocumentFile::~DocumentFile() {
    if (handle) std::fclose(handle);
}

bool DocumentFile::ReportError(unsigned errorNumber) {
    std::string message = textsvc::SystemErrorText(errorNumber);
    // The system's text, line break and NUL must fit the message buffer.
    if (message.size() + 3 > MessageBufferBytes) message.clear();
    const size_t lineEnd = message.find_first_of("\r\n");
    if (lineEnd != std::string::npos) message.resize(lineEnd);
    Record(FileEvent::FileError, int32_t(errorNumber), message);
    return false;
}

void DocumentFile::Record(FileEvent event, int32_t number, std::string text) {
    report.push_back({event, number, std::move(text)});
}

bool DocumentFile::ReportFileError() { return ReportError(filesys::LastFileError()); }

bool DocumentFile::CloseDocumentFile() {
    if (!handle) return true;
    const int closed = std::fclose(handle);
    handle = nullptr;
    return closed == 0 || ReportFileError();
}

bool DocumentFile::OpenDocumentFile(const char* path, DeclaredEncodingReader declaredEncoding) {
    report.clear();
    errno = 0;
    handle = path ? filesys::OpenForReading(path) : nullptr;
    if (!handle) return ReportFileError();
    unitSize = 1;
    const int64_t size = MeasureFile(handle);
    if (size < 0) return ReportFileError();
    // Sizes and positions are 32-bit: a larger file is refused, not misread.
    if (size > INT32_MAX) return ReportError(filesys::ErrorFileTooLarge);
    fileSize = int32_t(size);

    const int32_t headLength = fileSize < HeadBytes ? fileSize : HeadBytes;
    if (headLength == 0) {
        position = 0;
        return true;
    }
    char head[HeadBytes + 1];
    if (std::fread(head, 1, size_t(headLength), handle) != size_t(headLength)) {
        return std::ferror(handle) ? ReportFileError() : ReportError(filesys::ErrorHandleEof);
    }
    head[headLength] = '\0';

    // Every mark flag is cleared, so the flags describe this file only,
    // whatever the caller passed in.
    flags &= ~ByteOrderMarkMask;
    int32_t markLength = 0;
    for (const ByteOrderMark& mark : ByteOrderMarkTable) {
        if (headLength >= mark.length && std::memcmp(head, mark.bytes, size_t(mark.length)) == 0) {
            flags |= mark.flag;
            if (mark.length == 2) unitSize = 2;
            encoding = mark.encoding;
            markLength = mark.length;
            break;
        }
    }
    if (headLength > markLength && std::fseek(handle, markLength, SEEK_SET) != 0) return ReportFileError();
    if (markLength == 0) encoding = declaredEncoding(head);
    if (encoding.empty() && head[0] == '<') encoding = "UTF-8";
    position = markLength;
    if (markLength) Record(FileEvent::ByteOrderMark);
    return true;
}

bool DocumentFile::ReadRawUnits(void* buffer, int32_t blockBytes) {
    if (blockBytes > 0 && std::fread(buffer, 1, size_t(blockBytes), handle) != size_t(blockBytes)) {
        return std::ferror(handle) ? ReportFileError() : ReportError(filesys::ErrorHandleEof);
    }
    unitCount = blockBytes / unitSize;   // an odd last byte of UTF-16 is not counted
    position += blockBytes;
    Record(FileEvent::Read, unitCount, encoding);

    int32_t kept = 0;
    if (unitSize == 2) {
        auto* units = static_cast<uint16_t*>(buffer);
        for (int32_t i = 0; i < unitCount; ++i)
            if (units[i] != 0) units[kept++] = units[i];
    } else {
        auto* bytes = static_cast<char*>(buffer);
        for (int32_t i = 0; i < unitCount; ++i)
            if (bytes[i] != 0) bytes[kept++] = bytes[i];
    }
    if (kept != unitCount) {
        Record(FileEvent::NullsRemoved, unitCount - kept);
        unitCount = kept;
    }
    if (unitSize == 2 && (flags & FileUtf16Be)) {
        auto* units = static_cast<uint16_t*>(buffer);
        for (int32_t i = 0; i < unitCount; ++i) units[i] = uint16_t((units[i] >> 8) | (units[i] << 8));
        Record(FileEvent::EndianSwap);
    }
    return true;
}

bool DocumentFile::ConvertIntoWorking(const char* sourceEncoding, const void* units, int32_t count,
                                      std::string& text) {
    TextConversion conversion(sourceEncoding, units, count);
    const int32_t size = conversion.ConvertText(nullptr, "");
    std::string converted;
    converted.reserve(size_t(size) + size_t(size) / 100);
    converted.resize(size_t(size));
    // Nothing from something is a failed conversion (an encoding the system
    // cannot convert, say), never an empty text: a caller that took it for
    // the file's text would lose the file.
    const bool failed = count > 0 && (size <= 0 || conversion.ConvertText(&converted[0]) != size);
    if (failed) return ReportError(textsvc::ErrorNoUnicodeTranslation);
    text.swap(converted);
    Record(FileEvent::ConvertedTo, int32_t(text.size()), "");
    if (conversion.lossy) Record(FileEvent::ConversionLoss);
    return true;
}

bool DocumentFile::ReadDocumentBytes(std::string& bytes, int32_t blockBytes) {
    report.clear();
    if (flags & (FileUtf16Le | FileUtf16Be)) return ReportError(textsvc::ErrorInvalidParameter);
    const int32_t rest = fileSize - position;
    if (blockBytes > rest) blockBytes = rest;
    if (blockBytes < 0) blockBytes = 0;
    std::string block(size_t(blockBytes), '\0');
    if (!ReadRawUnits(&block[0], blockBytes)) return false;
    block.resize(size_t(unitCount));
    bytes.swap(block);
    return true;
}

bool DocumentFile::ReadDocumentText(std::string& text, int32_t blockBytes) {
    report.clear();
    if (blockBytes <= 0) {
        Record(FileEvent::Read, 0, encoding);
        return true;
    }
    const int32_t rest = fileSize - position;
    if (blockBytes > rest) blockBytes = rest > 0 ? rest : 0;

    if (flags & (FileUtf16Le | FileUtf16Be)) {
        // Read in 16-bit units whatever set the flag, so that the count handed
        // to the conversion never exceeds what the bytes read hold.
        unitSize = 2;
        std::vector<uint16_t> units(size_t(blockBytes) / 2 + 1);
        if (!ReadRawUnits(units.data(), blockBytes)) return false;
        return ConvertIntoWorking("UTF-16", units.data(), unitCount, text);
    }
    if (EncodingsDiffer("", encoding.c_str())) {
        std::vector<char> bytes(size_t(blockBytes) + 1);
        if (!ReadRawUnits(bytes.data(), blockBytes)) return false;
        // A declared 16- or 32-bit form read as bytes: whole units only.
        const int32_t count = unitCount / SourceUnitBytes(encoding.c_str());
        return ConvertIntoWorking(encoding.c_str(), bytes.data(), count, text);
    }

    const bool detecting = encoding.empty();
    std::string block;
    block.reserve(size_t(blockBytes) + size_t(blockBytes) / 100 + 1);
    block.resize(size_t(blockBytes));
    if (!ReadRawUnits(&block[0], blockBytes)) return false;
    block.resize(size_t(unitCount));
    bool convert = false;
    if (detecting) {
        int32_t nonAscii = 0;
        if (ScanUtf8(unitCount, block.data(), &nonAscii)) {
            encoding = "UTF-8";
            for (FileEntry& entry : report) {
                if (entry.event != FileEvent::Read) continue;
                entry.text = encoding;  // the first read entry names what was detected
                break;
            }
            convert = nonAscii > 0;
        }
    }
    if (convert) {
        if (!ConvertIntoWorking("UTF-8", block.data(), unitCount, text)) return false;
    } else {
        text.swap(block);
    }
    if (detecting) Record(FileEvent::Utf8Detection);
    return true;
}
