// Text services on systems other than Windows: our own code page tables built
// from iconv, shaped to give what the Win32 calls give for the same input.
#include "platform/text_services.h"

#include <iconv.h>

#include "platform/code_page_cache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace textsvc {
namespace {

// Error of the calling thread's latest conversion, read through LastError(). It is thread_local,
// so a failure on one thread does not overwrite another's. A conversion that succeeds sets it back
// to 0, so read it before converting again.
thread_local unsigned lastError = 0;
// 0 means no page has been chosen, and AnsiCodePage() then falls back to the locale's. Unlike
// lastError, this is one value for the whole process.
unsigned chosenAnsiCodePage = 0;

// Returns 0, the failure result of both conversions, so a caller can record the error and return
// in one statement. Success cannot look the same: empty input is refused, and other input yields
// at least one unit or byte.
int Fail(unsigned error) {
    lastError = error;
    return 0;
}

// The ANSI code page Wine derives from the locale variables.
unsigned CodePageFromLocale() {
    // In POSIX order of precedence. The first variable that is set and not empty decides alone:
    // with LC_ALL=C and LANG=ja_JP.UTF-8 the result is 1252, not 932.
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string locale(value);
        // rfind from position 0 is a prefix test, so whatever follows the name is ignored:
        // ja_JP.UTF-8 and ja_JP.eucJP both give 932.
        if (locale.rfind("zh_CN", 0) == 0 || locale.rfind("zh_SG", 0) == 0) return 936;
        if (locale.rfind("zh_TW", 0) == 0 || locale.rfind("zh_HK", 0) == 0) return 950;
        if (locale.rfind("ja_JP", 0) == 0) return 932;
        if (locale.rfind("ko_KR", 0) == 0) return 949;
        return 1252;
    }
    return 1252;
}

// A null result means there is no table for the page: LeadByteTable then reports no lead bytes,
// and the conversions fail with ErrorInvalidParameter. UTF-8 is not listed because it has its own
// decoder and encoder.
const char* IconvName(unsigned codePage) {
    switch (codePage) {
        case 874: return "CP874";
        case 932: return "CP932";
        case 936: return "CP936";
        case 949: return "CP949";
        case 950: return "BIG5";
        case 1250: return "CP1250";
        case 1251: return "CP1251";
        case 1252: return "CP1252";
        case 1253: return "CP1253";
        case 1254: return "CP1254";
        case 1255: return "CP1255";
        case 1256: return "CP1256";
        case 1257: return "CP1257";
        case 1258: return "CP1258";
        case 20127: return "ASCII";
        case 20866: return "KOI8-R";
        case 21866: return "KOI8-U";
        case 28591: return "ISO-8859-1";
        case 28592: return "ISO-8859-2";
        case 28595: return "ISO-8859-5";
        case 28597: return "ISO-8859-7";
        case 28605: return "ISO-8859-15";
        case 51932: return "EUC-JP";
        case 54936: return "GB18030";
        default: return nullptr;
    }
}

// One code page, single- or double-byte, as two tables: bytes to UTF-16 and
// UTF-16 to bytes. Built once from iconv, one character at a time.
struct CodePageTable {
    bool doubleByte = false;
    // Stays all false for a single-byte page, so the conversion loops need no separate case for
    // one.
    bool leadByte[256] = {};
    // toWide[b] for single bytes, toWide[(lead << 8) | trail] for pairs;
    // 0xFFFF where the sequence has no character.
    std::vector<char16_t> toWide = std::vector<char16_t>(65536, 0xFFFF);
    // Indexed by UTF-16 unit. The size of the value tells its length: up to 0xFF it is one byte,
    // above that a pair with the lead in the high half, so 0x82A0 stands for 82 A0. 0xFFFF marks a
    // unit without bytes.
    std::vector<uint16_t> fromWide = std::vector<uint16_t>(65536, 0xFFFF);
    char16_t wideDefault = u'?';   // stands in for bytes without a character
    char defaultChar = '?';        // stands in for characters without bytes
};

// Differences of the Windows conversions from iconv's tables, by code page.
struct CodePageOverride {
    uint16_t from;
    uint16_t to;      // 0xFFFF: no mapping
    uint16_t count;   // consecutive entries: from + k -> to + k
};
// The two lists are applied at different moments: toWide before the reverse table is derived from
// the forward one, fromWide after it.
struct CodePageOverrides {
    unsigned codePage;
    const CodePageOverride* toWide;
    size_t toWideCount;
    const CodePageOverride* fromWide;
    size_t fromWideCount;
};
#include "platform/code_page_overrides.inc"

// Null is a normal answer: the page then keeps iconv's mappings unchanged.
const CodePageOverrides* OverridesFor(unsigned codePage) {
    for (const CodePageOverrides& overrides : OverridesByCodePage)
        if (overrides.codePage == codePage) return &overrides;
    return nullptr;
}

// Lays each row over the table as a run. A row of 0x80, 0x20AC, 3 sets entries 0x80 to 0x82 to
// 0x20AC, 0x20AD and 0x20AE, while a target of 0xFFFF clears the whole run instead of counting on
// from it. Rows must keep from + count within the table's 65536 entries.
template <typename Entry>
void ApplyOverrides(const CodePageOverride* rows, size_t count, std::vector<Entry>& table) {
    for (size_t r = 0; r < count; ++r)
        for (unsigned k = 0; k < rows[r].count; ++k)
            table[rows[r].from + k] = Entry(rows[r].to == 0xFFFF ? 0xFFFF : rows[r].to + k);
}

// Succeeds if the input is used up and gives exactly one UTF-16 unit. On failure the output is
// left untouched, and BuildTable keeps the 0xFFFF already in the table.
bool ConvertOne(iconv_t cd, const char* in, size_t inLen, char16_t* out) {
    char buffer[8];
    char* inPtr = const_cast<char*>(in);
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // Puts the descriptor back in its initial state. One descriptor serves the whole table, and a
    // refused sequence must not affect the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLen, &outPtr, &outLeft) == size_t(-1) || inLen != 0) return false;
    if (sizeof buffer - outLeft != 2) return false;   // outside the BMP: not in these tables
    std::memcpy(out, buffer, 2);
    return true;
}

// The steps depend on each other: lead bytes, forward table, forward overrides, reverse table,
// reverse overrides. Gives null for a page without an iconv name or one that this iconv cannot
// open.
std::unique_ptr<const CodePageTable> BuildTable(unsigned codePage) {
    const char* name = IconvName(codePage);
    if (!name) return nullptr;
    // The byte order is named because plain UTF-16 may make iconv write a byte order mark first,
    // and ConvertOne would then refuse the character for its length.
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == iconv_t(-1)) return nullptr;
    auto table = std::make_unique<CodePageTable>();
    table->doubleByte = codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
    if (table->doubleByte) {
        // Settled before any conversion, since the loops below use leadByte to tell which bytes
        // stand alone and which open a pair.
        for (int b = 0x81; b <= 0xFE; ++b) table->leadByte[b] = true;
        // Leaves 0x81 to 0x9F and, with the next line, 0xE0 to 0xFC. The gap holds the half-width
        // katakana, which are single bytes: B1 alone is U+FF71.
        if (codePage == 932)
            for (int b = 0xA0; b <= 0xDF; ++b) table->leadByte[b] = false;
        if (codePage == 932) table->leadByte[0xFD] = table->leadByte[0xFE] = false;
    }
    for (int b = 0; b < 256; ++b) {
        if (table->leadByte[b]) continue;
        char byte = char(b);
        char16_t wide;
        if (ConvertOne(cd, &byte, 1, &wide)) table->toWide[b] = wide;
    }
    if (table->doubleByte) {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            if (!table->leadByte[lead]) continue;
            // Trail bytes start at 0x40 and so overlap the ASCII letters. A byte's role in such
            // text is known only by walking it from the start, pair by pair.
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                char pair[2] = {char(lead), char(trail)};
                char16_t wide;
                if (ConvertOne(cd, pair, 2, &wide)) table->toWide[(lead << 8) | trail] = wide;
            }
        }
    }
    iconv_close(cd);
    const CodePageOverrides* overrides = OverridesFor(codePage);
    // Done before the reverse table is derived, so that a corrected sequence is also found from
    // its character and a removed one is not.
    if (overrides) ApplyOverrides(overrides->toWide, overrides->toWideCount, table->toWide);
    // The reverse table; the first sequence for a character wins, singles first.
    for (int seq = 0; seq < 65536; ++seq) {
        char16_t wide = table->toWide[seq];
        // Without the first test, the first empty entry would be taken for the bytes of U+FFFF.
        // Where two sequences share a character, text holding the higher one comes back from a
        // round trip with the lower.
        if (wide != 0xFFFF && table->fromWide[wide] == 0xFFFF) table->fromWide[wide] = uint16_t(seq);
    }
    // Best-fit mappings and the few reverse entries that differ.
    if (overrides) ApplyOverrides(overrides->fromWide, overrides->fromWideCount, table->fromWide);
    // Affects only the direction to UTF-16; characters without bytes still become '?'.
    if (codePage == 932) table->wideDefault = u'\u30FB';
    return table;
}

const CodePageTable* TableFor(unsigned codePage) {
    static CodePageCache<CodePageTable> tables;
    return tables.Get(codePage, BuildTable);
}

// Must run before a page is compared with CodePageUtf8, because the chosen ANSI page may itself be
// UTF-8.
unsigned Resolve(unsigned codePage) { return codePage == CodePageAnsi ? AnsiCodePage() : codePage; }

// Strict UTF-8 decoding as Windows does it: each ill-formed part gives one
// U+FFFD, or fails the call under ErrInvalidChars. One departure from the
// "maximal subpart" rule: a second byte that is a continuation byte but makes
// an overlong form, a surrogate or a value above U+10FFFF (E0 80, ED A0, F0 80,
// F4 90) is taken together with its lead, so ED A0 80 gives two U+FFFD, not
// three. Wine decodes so, and its conversion tests, which must pass on
// Windows, pin that behaviour.
int DecodeUtf8(unsigned flags, const unsigned char* src, size_t srcLen, char16_t* dst, int dstLen) {
    size_t count = 0;
    // With dstLen 0 nothing is stored and the units are only counted, which tells the caller the
    // size to allocate. Otherwise false means the unit does not fit.
    auto put = [&](char16_t unit) -> bool {
        if (dstLen > 0) {
            if (count >= size_t(dstLen)) return false;
            dst[count] = unit;
        }
        ++count;
        return true;
    };
    size_t i = 0;
    while (i < srcLen) {
        unsigned char b = src[i];
        uint32_t cp = 0;
        int need = 0;
        // Bounds for the second byte only; later ones may be 80 to BF. Narrowing them for E0, ED,
        // F0 and F4 shuts out overlong forms, surrogates and values above U+10FFFF without a check
        // on the finished value.
        uint32_t lower = 0x80, upper = 0xBF;
        if (b < 0x80) { cp = b; }
        else if (b >= 0xC2 && b <= 0xDF) { need = 1; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            need = 2; cp = b & 0x0F;
            if (b == 0xE0) lower = 0xA0;
            if (b == 0xED) upper = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3; cp = b & 0x07;
            if (b == 0xF0) lower = 0x90;
            if (b == 0xF4) upper = 0x8F;
        } else {
            // Reached by stray continuation bytes and by C0, C1 and F5 to FF, which cannot start a
            // character. Each counts as one ill-formed part.
            if (flags & ErrInvalidChars) return Fail(ErrorNoUnicodeTranslation);
            if (!put(0xFFFD)) return Fail(ErrorInsufficientBuffer);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool valid = true;
        for (int k = 0; k < need; ++k, ++j) {
            // Input that ends inside a character gives one U+FFFD for the whole remainder: E2 82
            // at the end is one, not two.
            if (j >= srcLen) { valid = false; break; }
            unsigned char c = src[j];
            uint32_t lo = k == 0 ? lower : 0x80, hi = k == 0 ? upper : 0xBF;
            if (c < lo || c > hi) {
                valid = false;
                if (c >= 0x80 && c <= 0xBF) ++j;   // out of range, yet a continuation byte
                // A byte that is no continuation byte is not consumed and starts the next round:
                // E2 82 41 gives U+FFFD and then 'A'.
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!valid) {
            if (flags & ErrInvalidChars) return Fail(ErrorNoUnicodeTranslation);
            if (!put(0xFFFD)) return Fail(ErrorInsufficientBuffer);
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            // F0 9F 98 80 decodes to 0x1F600. Less 0x10000 that is 0xF600, whose upper ten bits
            // give D83D and lower ten DE00.
            cp -= 0x10000;
            if (!put(char16_t(0xD800 + (cp >> 10))) || !put(char16_t(0xDC00 + (cp & 0x3FF))))
                return Fail(ErrorInsufficientBuffer);
        } else if (!put(char16_t(cp))) {
            return Fail(ErrorInsufficientBuffer);
        }
        i = j;
    }
    return int(count);
}

// Takes no flags: a lone surrogate is replaced, not refused. As in DecodeUtf8, dstLen 0 only
// counts.
int EncodeUtf8(const char16_t* src, size_t srcLen, char* dst, int dstLen) {
    size_t count = 0;
    char bytes[4];
    for (size_t i = 0; i < srcLen; ++i) {
        uint32_t cp = src[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < srcLen && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i passes over
            // the low half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;   // a lone surrogate
        }
        int n;
        if (cp < 0x80) { bytes[0] = char(cp); n = 1; }
        else if (cp < 0x800) { bytes[0] = char(0xC0 | (cp >> 6)); bytes[1] = char(0x80 | (cp & 0x3F)); n = 2; }
        else if (cp < 0x10000) {
            bytes[0] = char(0xE0 | (cp >> 12)); bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = char(0x80 | (cp & 0x3F)); n = 3;
        } else {
            bytes[0] = char(0xF0 | (cp >> 18)); bytes[1] = char(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((cp >> 6) & 0x3F)); bytes[3] = char(0x80 | (cp & 0x3F)); n = 4;
        }
        if (dstLen > 0) {
            // Checked for the whole character, so the output is never cut in the middle of one.
            if (count + n > size_t(dstLen)) return Fail(ErrorInsufficientBuffer);
            std::memcpy(dst + count, bytes, n);
        }
        count += n;
    }
    return int(count);
}

// The code pages whose WideCharToMultiByte takes no "default used" pointer.
bool RefusesLossReport(unsigned codePage) {
    switch (codePage) {
        case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:
        case 52936: case 54936: case 65000: case 65001:
            return true;
        default:
            return codePage >= 57002 && codePage <= 57011;
    }
}

// LowerCaseAnsi passes in characters that were stored as pairs and handles ASCII itself, so A to Z
// are not covered here.
char16_t LowerWide(char16_t c) {
    // In these ranges a small letter lies 0x20 above its capital, as U+041F and U+043F do. The two
    // exceptions are the multiplication sign and an unassigned position.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A))
        return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F) return char16_t(c + 0x50);
    if (c >= 0x2160 && c <= 0x216F) return char16_t(c + 0x10);   // Roman numerals
    // Capitals are even here and their small letters the next odd number: U+0100 becomes U+0101,
    // which itself stays. From U+0139 to U+0148 the capitals are the odd ones, so that stretch is
    // left out.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return char16_t(c | 1);
    return c;
}

}  // namespace

unsigned AnsiCodePage() {
    // Read once, at the first call; later changes to the environment have no effect, while a page
    // set through SetAnsiCodePage counts at once.
    static const unsigned fromLocale = CodePageFromLocale();
    return chosenAnsiCodePage ? chosenAnsiCodePage : fromLocale;
}

// 0 withdraws the choice. The page is not checked here; one without a table shows up when a
// conversion fails.
void SetAnsiCodePage(unsigned codePage) { chosenAnsiCodePage = codePage; }

bool IsLeadByte(unsigned char byte, unsigned codePage) { return LeadByteTable(codePage)[byte]; }

// Does not return null, so IsLeadByte can index the result directly. A page without a table, UTF-8
// included, gets the all-false array.
const bool* LeadByteTable(unsigned codePage) {
    static const bool NoLeadBytes[256] = {};
    const CodePageTable* table = TableFor(Resolve(codePage));
    return table ? table->leadByte : NoLeadBytes;
}

int MultiByteToWide(unsigned codePage, unsigned flags, const char* src, int srcLen,
                    char16_t* dst, int dstLen) {
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
        return Fail(ErrorInvalidParameter);
    // A length of -1 takes in the terminating NUL, which is converted and counted: "AB" gives 3.
    // With an explicit length no NUL is added.
    size_t length = srcLen == -1 ? std::strlen(src) + 1 : size_t(srcLen);
    const auto* bytes = reinterpret_cast<const unsigned char*>(src);
    codePage = Resolve(codePage);
    if (codePage == CodePageUtf8) {
        int result = DecodeUtf8(flags, bytes, length, dst, dstLen);
        if (result) lastError = 0;
        return result;
    }
    const CodePageTable* table = TableFor(codePage);
    if (!table) return Fail(ErrorInvalidParameter);
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        char16_t wide;
        if (table->leadByte[bytes[i]]) {
            // The bounds test comes first, so a lead byte at the very end does not read past the
            // input.
            if (i + 1 < length && table->toWide[(bytes[i] << 8) | bytes[i + 1]] != 0xFFFF) {
                wide = table->toWide[(bytes[i] << 8) | bytes[i + 1]];
                ++i;
            } else {
                if (flags & ErrInvalidChars) return Fail(ErrorNoUnicodeTranslation);
                wide = table->wideDefault;
                // An unmapped pair becomes one default character, both bytes consumed. A NUL after
                // the lead is left for the next round, so the end of the string is not swallowed.
                if (i + 1 < length && bytes[i + 1] != 0) ++i;
            }
        } else {
            wide = table->toWide[bytes[i]];
            if (wide == 0xFFFF) {
                if (flags & ErrInvalidChars) return Fail(ErrorNoUnicodeTranslation);
                wide = table->wideDefault;
            }
        }
        if (dstLen > 0) {
            if (count >= size_t(dstLen)) return Fail(ErrorInsufficientBuffer);
            dst[count] = wide;
        }
        ++count;
    }
    lastError = 0;
    return int(count);
}

int WideToMultiByte(unsigned codePage, unsigned flags, const char16_t* src, int srcLen,
                    char* dst, int dstLen, bool* usedDefault) {
    // Cleared before any check, so the caller finds a defined value even when the call fails.
    if (usedDefault) *usedDefault = false;
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst))
        return Fail(ErrorInvalidParameter);
    size_t length = srcLen;
    if (srcLen == -1) {
        length = 0;
        while (src[length]) ++length;
        // Counts the NUL too, as MultiByteToWide does for -1.
        ++length;
    }
    codePage = Resolve(codePage);
    // Windows refuses a "default used" request for these code pages; UTF-7 and
    // UTF-8 are let through, as the Windows side of this layer passes no
    // request for them and reports no loss.
    if (usedDefault && codePage != CodePageUtf7 && codePage != CodePageUtf8 && RefusesLossReport(codePage))
        return Fail(ErrorInvalidParameter);
    if (codePage == CodePageUtf8) {
        int result = EncodeUtf8(src, length, dst, dstLen);
        if (result) lastError = 0;
        return result;
    }
    const CodePageTable* table = TableFor(codePage);
    if (!table) return Fail(ErrorInvalidParameter);
    // Without best fit only characters that convert back to themselves pass.
    const bool exactOnly = (flags & NoBestFitChars) != 0;
    size_t count = 0;
    for (size_t i = 0; i < length; ++i) {
        // Looks up one UTF-16 unit at a time, so the halves of a surrogate pair are two separate
        // lookups.
        uint16_t seq = table->fromWide[src[i]];
        // If U+0100 is mapped to 41 and 41 converts back to U+0041, the two differ and the
        // character counts as unmapped.
        if (exactOnly && seq != 0xFFFF && table->toWide[seq] != src[i]) seq = 0xFFFF;
        if (seq == 0xFFFF) {
            seq = uint8_t(table->defaultChar);
            if (usedDefault) *usedDefault = true;
        }
        int n = seq > 0xFF ? 2 : 1;
        if (dstLen > 0) {
            if (count + n > size_t(dstLen)) return Fail(ErrorInsufficientBuffer);
            if (n == 2) dst[count] = char(seq >> 8), dst[count + 1] = char(seq & 0xFF);
            else dst[count] = char(seq);
        }
        count += n;
    }
    lastError = 0;
    return int(count);
}

unsigned LastError() { return lastError; }

// Works in place on a copy and replaces a pair only by another pair, so the length does not
// change. Single bytes other than A to Z stay as they are. The conversions used here also
// overwrite LastError().
std::string LowerCaseAnsi(const std::string& text) {
    std::string lowered(text);
    const unsigned codePage = AnsiCodePage();
    const bool* leadBytes = LeadByteTable(codePage);
    for (size_t i = 0; i < lowered.size(); ++i) {
        unsigned char b = lowered[i];
        if (b == 0) break;   // the C library stops at the first NUL
        if (leadBytes[b]) {
            // A lead byte without a trail ends the walk, and the rest is returned unchanged.
            if (i + 1 >= lowered.size() || lowered[i + 1] == 0) break;
            char16_t wide;
            // With ErrInvalidChars an unmapped pair fails the call instead of becoming the default
            // character, and its bytes are kept.
            if (MultiByteToWide(codePage, ErrInvalidChars, &lowered[i], 2, &wide, 1) == 1) {
                char16_t lower = LowerWide(wide);
                char bytes[2];
                bool usedDefault = false;
                if (lower != wide &&
                    WideToMultiByte(codePage, 0, &lower, 1, bytes, 2, &usedDefault) == 2 && !usedDefault) {
                    lowered[i] = bytes[0];
                    lowered[i + 1] = bytes[1];
                }
            }
            // Skips the trail byte even if nothing was changed. In 83 41 the 41 is half of a
            // character and must not be lowered as 'A'.
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            lowered[i] = char(b + 32);
        }
    }
    return lowered;
}

// Texts carry no line break at the end, matching the Windows side, which trims it. An unknown
// number gives an empty string.
std::string SystemErrorText(unsigned errorNumber) {
    switch (errorNumber) {
        case 0: return "The operation completed successfully.";
        case 2: return "The system cannot find the file specified.";
        case 3: return "The system cannot find the path specified.";
        case 5: return "Access is denied.";
        case 4: return "The system cannot open the file.";
        case 6: return "The handle is invalid.";
        case 8: return "Not enough memory resources are available to process this command.";
        case 17: return "The system cannot move the file to a different disk drive.";
        case 32: return "The process cannot access the file because it is being used by another process.";
        case 33: return "The process cannot access the file because another process has locked a portion of the file.";
        case 31: return "A device attached to the system is not functioning.";
        case 38: return "Reached the end of the file.";
        case 80: return "The file exists.";
        case 87: return "The parameter is incorrect.";
        case 112: return "There is not enough space on the disk.";
        case 122: return "The data area passed to a system call is too small.";
        case 183: return "Cannot create a file when that file already exists.";
        case 206: return "The filename or extension is too long.";
        case 223: return "The file size exceeds the limit allowed and cannot be saved.";
        case 1113: return "No mapping for the Unicode character exists in the target multi-byte code page.";
        default: return std::string();
    }
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Folds ASCII letters only; other characters are compared by their UTF-16 value.
char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

}  // namespace

// Returns -1, 0 or 1. Strings that differ only in ASCII case or in leading zeros compare equal:
// "file007" and "File7" give 0, so 0 does not mean identical.
int CompareLogical(const std::u16string& a, const std::u16string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // A run of digits by its value: leading zeros aside, the longer
            // run is the larger number, runs of one length compare digit by digit.
            while (i + 1 < a.size() && a[i] == u'0' && IsDigit(a[i + 1])) ++i;
            while (j + 1 < b.size() && b[j] == u'0' && IsDigit(b[j + 1])) ++j;
            size_t endA = i, endB = j;
            while (endA < a.size() && IsDigit(a[endA])) ++endA;
            while (endB < b.size() && IsDigit(b[endB])) ++endB;
            // "img12" against "img9" is decided here: two digits against one, so the first is
            // larger although '1' sorts before '9'.
            if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
            }
            // Equal numbers: both positions are now past their runs, and the comparison goes on
            // with the text behind them.
            continue;
        }
        const char16_t x = FoldCase(a[i]), y = FoldCase(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // One string has run out with no difference found, so the one with text left is the larger.
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

}  // namespace textsvc
