// Text services on Windows: the Win32 API itself.
#include "platform/text_services.h"

#include <windows.h>
#include <mbstring.h>
#include <shlwapi.h>

#include <array>
#include <vector>

#include "platform/code_page_cache.h"

namespace textsvc {

unsigned AnsiCodePage() { return GetACP(); }

// Does nothing: here the page is the system's own, asked for with GetACP().
void SetAnsiCodePage(unsigned) {}

bool IsLeadByte(unsigned char byte, unsigned codePage) {
    return IsDBCSLeadByteEx(codePage == CodePageAnsi ? GetACP() : codePage, byte) != 0;
}

const bool* LeadByteTable(unsigned codePage) {
    static CodePageCache<std::array<bool, 256>> tables;
    return tables
        .Get(codePage == CodePageAnsi ? GetACP() : codePage,
             [](unsigned page) {
                 auto table = std::make_unique<std::array<bool, 256>>();
                 // The counter is wider than a byte because a BYTE would wrap from 255 to 0 and
                 // the loop would not end.
                 for (unsigned b = 0; b < 256; ++b) (*table)[b] = IsDBCSLeadByteEx(page, BYTE(b)) != 0;
                 // The array is filled while still writable and then handed over as const.
                 return std::unique_ptr<const std::array<bool, 256>>(std::move(table));
             })
        ->data();
}

int MultiByteToWide(unsigned codePage, unsigned flags, const char* src, int srcLen,
                    char16_t* dst, int dstLen) {
    // The cast holds because wchar_t is 16 bits wide on Windows.
    return MultiByteToWideChar(codePage, flags, src, srcLen, reinterpret_cast<wchar_t*>(dst),
                               dstLen);
}

int WideToMultiByte(unsigned codePage, unsigned flags, const char16_t* src, int srcLen,
                    char* dst, int dstLen, bool* usedDefault) {
    BOOL used = FALSE;
    // UTF-7 and UTF-8 refuse a "default used" pointer; they never use one.
    const bool canReport = codePage != CodePageUtf7 && codePage != CodePageUtf8;
    int result = WideCharToMultiByte(codePage, flags, reinterpret_cast<const wchar_t*>(src),
                                     srcLen, dst, dstLen, nullptr,
                                     usedDefault && canReport ? &used : nullptr);
    // Stays false for UTF-7 and UTF-8, where nothing was asked for.
    if (usedDefault) *usedDefault = used != FALSE;
    return result;
}

// Read it right after a conversion that returned 0: other Win32 calls may change the value, and a
// successful one need not reset it.
unsigned LastError() { return GetLastError(); }

std::string LowerCaseAnsi(const std::string& text) {
    // _mbslwr changes its argument in place and needs a terminating NUL, hence the copy with one
    // added.
    std::vector<unsigned char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    _mbslwr(buffer.data());
    // _mbslwr stops at the first NUL; keep any bytes after it as they were.
    std::string lowered(text);
    for (size_t i = 0; i < text.size() && buffer[i] != 0; ++i) lowered[i] = char(buffer[i]);
    return lowered;
}

int CompareLogical(const std::u16string& a, const std::u16string& b) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 is the system's wide text");
    // Both strings are compared up to their first NUL, as c_str() passes no length.
    return StrCmpLogicalW(reinterpret_cast<const wchar_t*>(a.c_str()), reinterpret_cast<const wchar_t*>(b.c_str()));
}

std::string SystemErrorText(unsigned errorNumber) {
    char* text = nullptr;
    // The system allocates the text, which LocalFree releases once it is copied. Inserts are
    // ignored because no arguments are supplied for markers such as %1. On failure the length is 0
    // and the result empty.
    DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, errorNumber, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result(text ? text : "", length);
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
    return result;
}

}  // namespace textsvc
