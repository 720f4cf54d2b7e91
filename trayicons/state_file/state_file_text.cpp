#include "trayicons/state_file/state_file_text.h"

#include "encoding/text_encoding.h"
#include "platform/file_error.h"
#include "platform/text_services.h"
#include "trayicons/state_file/state_file_own_form.h"
#include "xml/declared_encoding.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

using Cause = StateFileLoad::Cause;
using Outcome = StateFileLoad::Outcome;

constexpr auto LockedFilePause = std::chrono::milliseconds(200);

unsigned FileErrorIn(const FileReport& report) {
    for (const FileEntry& entry : report)
        if (entry.event == FileEvent::FileError) return unsigned(entry.number);
    return 0;
}

bool IsHeldByAnother(unsigned error) {
    return error == filesys::ErrorSharingViolation || error == filesys::ErrorLockViolation;
}

bool HoldsData(const TextFileReport& report) {
    for (const FileEntry& entry : report.opening)
        if (entry.event == FileEvent::ByteOrderMark) return true;
    for (const FileEntry& entry : report.reading)
        if (entry.event == FileEvent::Read && entry.number > 0) return true;
    return false;
}

// The offset of the first byte above ASCII from `at` on, eight at a time.
size_t NextAboveAscii(const std::string& text, size_t at) {
    for (uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

bool IsStrictUtf8(const char* bytes, int length) {
    return textsvc::MultiByteToWide(textsvc::CodePageUtf8, textsvc::ErrInvalidChars, bytes, length, nullptr, 0) != 0;
}

// Whether every stretch of bytes above ASCII is UTF-8, and there is one. ASCII
// reads the same in every encoding, so only the stretches from a byte above
// it to the next markup are looked at ('<' is inside no UTF-8 sequence).
bool IsUtf8Throughout(const std::string& bytes) {
    bool any = false;
    for (size_t at = NextAboveAscii(bytes, 0); at < bytes.size();) {
        const size_t end = std::min(bytes.find('<', at), bytes.size());
        if (!IsStrictUtf8(bytes.data() + at, int(end - at))) return false;
        any = true;
        at = NextAboveAscii(bytes, end);
    }
    return any;
}

// Whether text taken as it was read, without a conversion, is text of the
// ANSI code page: every byte a character of it.
bool ReadsAsAnsi(const std::string& text) {
    const unsigned codePage = textsvc::AnsiCodePage();
    for (size_t at = NextAboveAscii(text, 0); at < text.size();) {
        const size_t end = std::min(text.find('<', at), text.size());
        if (textsvc::MultiByteToWide(codePage, textsvc::ErrInvalidChars, text.data() + at, int(end - at), nullptr,
                                     0) == 0)
            return false;
        at = NextAboveAscii(text, end);
    }
    return true;
}

// A code page of its own, not a form of Unicode: what an editor's UTF-8 can
// be saved under when it leaves the declaration as it was.
bool IsLegacyCodePage(const std::string& name) {
    switch (EncodingNameToCodePage(name.c_str())) {
        case CodePageWorking: case CodePageUnlisted: case CodePageUtf8: case CodePageUtf16: case CodePageUtf16Be:
        case CodePageCodePoints: case 12000: case 12001: case int(textsvc::CodePageUtf7):
            return false;
        default:
            return true;
    }
}

// The program's own file, unchanged, in a single-byte ANSI code page: it
// declares that code page and is byte for byte what the writer makes of the
// records it holds.
bool IsOwnSingleByteFile(const std::string& declared, const std::string& bytes) {
    const unsigned codePage = textsvc::AnsiCodePage();
    if (codePage == textsvc::CodePageUtf8 || EncodingNameToCodePage(declared.c_str()) != int(codePage)) return false;
    const bool* leadBytes = textsvc::LeadByteTable(codePage);
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (leadBytes[byte]) return false;
    return IsOwnStateFileText(bytes);
}

// Reads the whole file into text of the ANSI code page, as ReadDocumentFile
// does, but a file without a byte-order mark that declares a code page is
// read in the encoding its bytes are in.
//
// Editors save such a file as UTF-8 and leave its declaration as it was. So
// when every stretch of bytes above ASCII is strict UTF-8, and there is one,
// the file is read as UTF-8 (converted to the ANSI code page, as the records
// hold it), and `utf8` tells that its bytes contradict its declaration: its
// original is kept.
//
// The bytes cannot tell an editor's UTF-8 copy from the program's own file
// whose texts are UTF-8 as well, so one case is given to the program's own
// file: in a single-byte ANSI code page (windows-1252, ...), a file that
// declares it and is byte for byte what the writer makes of its records is
// read as it declares. There every byte is a character, and texts the program
// saved as they came (a tooltip of misread UTF-8, "Ã©") are UTF-8 too; read
// as UTF-8 they would change, and every start would doubt the file again. In
// a double-byte code page the writer's form proves nothing: an editor's UTF-8
// copy of Chinese text mostly still pairs into GB2312 characters and keeps
// that form, so there UTF-8 is read.
bool ReadWholeFile(const char* path, std::string& text, TextFileReport& report, bool& utf8) {
    utf8 = false;
    DocumentFile file;
    file.flags = FileRead;
    const bool opened = file.OpenDocumentFile(path, GetDeclaredEncoding);
    report.opening = file.report;
    report.reading.clear();
    text.clear();
    if (!opened) {
        file.CloseDocumentFile();   // opened by the system but not readable
        return false;
    }
    const int32_t rest = file.fileSize - file.position;
    bool read;
    if ((file.flags & ByteOrderMarkMask) || !IsLegacyCodePage(file.encoding)) {
        read = file.ReadDocumentText(text, rest);
    } else {
        std::string bytes;
        read = file.ReadDocumentBytes(bytes, rest);
        if (read) {
            utf8 = IsUtf8Throughout(bytes) && !IsOwnSingleByteFile(file.encoding, bytes);
            const char* encoding = utf8 ? "UTF-8" : file.encoding.c_str();
            if (EncodingsDiffer("", encoding))
                read = file.ConvertIntoWorking(encoding, bytes.data(), int32_t(bytes.size()), text);
            else
                text.swap(bytes);
        }
    }
    file.CloseDocumentFile();
    report.reading = file.report;
    return read;
}

// What makes a text read without an error doubtful; the gravest first.
Cause DoubtAbout(const FileReport& reading, const std::string& text, bool readAsUtf8) {
    const char* encoding = nullptr;
    bool converted = false, lossy = false, nulls = false;
    for (const FileEntry& entry : reading) {
        switch (entry.event) {
            case FileEvent::Read: if (!encoding) encoding = entry.text.c_str(); break;
            case FileEvent::ConvertedTo: converted = true; break;
            case FileEvent::ConversionLoss: lossy = true; break;
            case FileEvent::NullsRemoved: nulls = true; break;
            default: break;
        }
    }
    // A name the engine does not know leaves the bytes as they were.
    if (encoding && EncodingNameToCodePage(encoding) == CodePageUnlisted) return Cause::EncodingDoubt;
    if (readAsUtf8 || (!converted && !ReadsAsAnsi(text))) return Cause::EncodingDoubt;
    if (lossy) return Cause::ConversionLoss;
    if (nulls) return Cause::Repaired;
    return Cause::None;
}

}  // namespace

StateFileText ReadStateFileText(const char* path, const LockedFileWait& wait) {
    StateFileText file;
    TextFileReport report;
    bool readAsUtf8 = false;
    for (int attempt = 1;; ++attempt) {
        if (ReadWholeFile(path, file.text, report, readAsUtf8)) break;
        const unsigned openingError = FileErrorIn(report.opening);
        const unsigned error = openingError ? openingError : FileErrorIn(report.reading);
        if (IsHeldByAnother(error) && attempt < wait.attempts) {
            if (wait.pause) wait.pause(attempt);
            else std::this_thread::sleep_for(LockedFilePause);
            continue;
        }
        if (error == filesys::ErrorFileNotFound || error == filesys::ErrorPathNotFound) return file;
        file.outcome = Outcome::Unreadable;
        file.reason = filesys::FileErrorText(error);
        if (IsHeldByAnother(error))
            file.cause = Cause::Locked;
        else if (!openingError && error == textsvc::ErrorNoUnicodeTranslation)
            file.cause = Cause::ConversionFailed;
        else
            file.cause = Cause::NotOpened;
        file.text.clear();
        return file;
    }
    file.outcome = Outcome::Read;
    file.holdsData = HoldsData(report);
    file.cause = DoubtAbout(report.reading, file.text, readAsUtf8);
    return file;
}
