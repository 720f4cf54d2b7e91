/*
 * Checks a GUID's length and punctuation, then reads its hex digits in pairs, then reorders the
 * bytes. `guid` is written only after every check has passed, so a failed parse leaves it as it
 * was.
 */
#include "trayicons/shell/settings/guid_text.h"

namespace {

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

bool ParseGuidText(const std::wstring& text, size_t at, GuidBytes& guid) {
    // The first test keeps the unsigned subtraction from wrapping round.
    if (at > text.size() || text.size() - at < GuidTextLength) return false;
    const wchar_t* p = text.data() + at;
    if (p[0] != L'{' || p[37] != L'}' || p[9] != L'-' || p[14] != L'-' || p[19] != L'-' || p[24] != L'-')
        return false;
    // The text's digit pairs in the order written, then the first three
    // fields turned round into their little-endian bytes.
    uint8_t written[16];
    size_t n = 0;
    for (size_t i = 1; i < 37; ++i) {
        if (i == 9 || i == 14 || i == 19 || i == 24) continue;
        // Each group has an even number of digits, so a pair never spans a dash.
        const int high = HexValue(p[i]), low = HexValue(p[i + 1]);
        if (high < 0 || low < 0) return false;
        written[n++] = uint8_t(high << 4 | low);
        ++i;
    }
    // Text beginning 00112233-4455 becomes bytes 33 22 11 00 55 44.
    static const uint8_t layout[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (size_t i = 0; i < 16; ++i) guid[i] = written[layout[i]];
    return true;
}
