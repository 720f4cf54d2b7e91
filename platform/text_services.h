// Text services: the few code page operations the portable core needs.
//
// On Windows these are thin calls into the Win32 API (GetACP, IsDBCSLeadByteEx,
// MultiByteToWideChar, WideCharToMultiByte, _mbslwr, FormatMessageA). On other
// systems they are our own implementation over iconv that behaves like Windows
// for the code pages we use, so the core can run under sanitizers and fuzzers.
#pragma once

#include <cstdint>
#include <string>

namespace textsvc {

// Code page numbers with a meaning of their own.
constexpr unsigned CodePageAnsi = 0;      // CP_ACP: the ANSI code page in effect
constexpr unsigned CodePageUtf7 = 65000;
constexpr unsigned CodePageUtf8 = 65001;

// Conversion flags, same values as the Win32 ones.
constexpr unsigned ErrInvalidChars = 0x08;   // MB_ERR_INVALID_CHARS
constexpr unsigned NoBestFitChars = 0x400;   // WC_NO_BEST_FIT_CHARS

// Error numbers reported by LastError(), same values as Win32.
constexpr unsigned ErrorInsufficientBuffer = 122;
constexpr unsigned ErrorInvalidParameter = 87;
constexpr unsigned ErrorNoUnicodeTranslation = 1113;

// The ANSI code page in effect (GetACP). Natively it follows the locale the way
// Wine does (zh_CN: 936, ja_JP: 932, ko_KR: 949, zh_TW/zh_HK: 950, else 1252)
// unless a test has set one.
unsigned AnsiCodePage();

// Natively: make `codePage` the ANSI code page (0 returns to the locale's).
// On Windows the ANSI code page belongs to the system and this does nothing.
void SetAnsiCodePage(unsigned codePage);

// True when `byte` starts a double-byte character in `codePage` (0: ANSI).
bool IsLeadByte(unsigned char byte, unsigned codePage = CodePageAnsi);

// The same for every byte: 256 entries, built once per code page and valid
// for the rest of the process; no lock once the code page was asked for last.
const bool* LeadByteTable(unsigned codePage = CodePageAnsi);

// MultiByteToWideChar: converts `srcLen` bytes (-1: up to and including the
// NUL). With dstLen 0 returns the number of UTF-16 units needed. Returns 0 on
// failure (LastError tells why).
int MultiByteToWide(unsigned codePage, unsigned flags, const char* src, int srcLen,
                    char16_t* dst, int dstLen);

// WideCharToMultiByte: converts `srcLen` UTF-16 units (-1: up to and including
// the NUL). With dstLen 0 returns the number of bytes needed. `usedDefault`,
// when given, is set when a character had no equivalent and the default
// character stands in for it. Returns 0 on failure.
int WideToMultiByte(unsigned codePage, unsigned flags, const char16_t* src, int srcLen,
                    char* dst, int dstLen, bool* usedDefault);

// The error number of the last failed call of this layer (GetLastError).
unsigned LastError();

// Multibyte lower-casing for the ANSI code page (_mbslwr): single-byte A-Z fold
// to a-z; a double-byte character folds as one character by the system's
// lower-case mapping, never byte by byte.
std::string LowerCaseAnsi(const std::string& text);

// Compares two texts as the system orders file names (StrCmpLogicalW):
// letter case aside, runs of digits by their value, so "item 46" comes before
// "item 152". Natively a portable rule with the same result for such texts.
// Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareLogical(const std::u16string& a, const std::u16string& b);

// The system's text for an error number (FormatMessageA, from the system),
// without the trailing line break. Empty when the system has none.
std::string SystemErrorText(unsigned errorNumber);

}  // namespace textsvc
