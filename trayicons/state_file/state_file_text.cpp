#include "trayicons/state_file/state_file_text.h"

#include "encoding/text_encoding.h"
#include "platform/file_error.h"
#include "platform/text_services.h"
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

// Whether text taken as it was read, without a conversion, reads as the ANSI
// code page: every byte a character of it, and not UTF-8 in disguise: valid
// UTF-8 throughout with a character of three bytes or more, which is what an
// editor that saved the file as UTF-8 leaves and what text of a double-byte
// or single-byte code page very seldom forms. ASCII reads the same in every
// code page, so only the stretches from a byte above it to the next markup
// are looked at ('<' is no trail byte of any double-byte code page).
bool ReadsAsAnsi(const std::string& text) {
    const unsigned codePage = textsvc::AnsiCodePage();
    bool utf8Throughout = codePage != textsvc::CodePageUtf8;
    bool longUtf8Character = false;
    for (size_t at = NextAboveAscii(text, 0); at < text.size();) {
        const size_t end = std::min(text.find('<', at), text.size());
        const char* stretch = text.data() + at;
        const int length = int(end - at);
        if (textsvc::MultiByteToWide(codePage, textsvc::ErrInvalidChars, stretch, length, nullptr, 0) == 0)
            return false;
        if (utf8Throughout && !IsStrictUtf8(stretch, length)) utf8Throughout = false;
        for (size_t i = at; utf8Throughout && !longUtf8Character && i < end; ++i)
            longUtf8Character = static_cast<unsigned char>(text[i]) >= 0xE0;
        at = NextAboveAscii(text, end);
    }
    return !(utf8Throughout && longUtf8Character);
}

// What makes a text read without an error doubtful; the gravest first.
Cause DoubtAbout(const FileReport& reading, const std::string& text) {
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
    if (!converted && !ReadsAsAnsi(text)) return Cause::EncodingDoubt;
    if (lossy) return Cause::ConversionLoss;
    if (nulls) return Cause::Repaired;
    return Cause::None;
}

}  // namespace

StateFileText ReadStateFileText(const char* path, const LockedFileWait& wait) {
    StateFileText file;
    TextFileReport report;
    for (int attempt = 1;; ++attempt) {
        FileFlags flags = 0;
        if (ReadDocumentFile(path, GetDeclaredEncoding, file.text, report, flags)) break;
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
    file.cause = DoubtAbout(report.reading, file.text);
    return file;
}
