// The engine's own UTF-8 transforms. Decoding is lenient on purpose (overlong
// forms and surrogates decode as they stand); only the structure is checked.
#include "encoding/text_encoding.h"

int32_t DecodeUtf8Char(const char*& cursor, const char* end) {
    const unsigned char lead = static_cast<unsigned char>(*cursor++);
    if (lead < 0x80) return lead;
    // Bit 6 of the lead is not looked at, so 0x80-0xBF lead sequences too.
    int32_t value;
    int continuations;
    if (!(lead & 0x20)) { value = lead & 0x1F; continuations = 1; }
    else if (!(lead & 0x10)) { value = lead & 0x0F; continuations = 2; }
    else if (!(lead & 0x08)) { value = lead & 0x07; continuations = 3; }
    else return -1;
    for (int i = 0; i < continuations; ++i) {
        if (cursor >= end) return -1;
        const unsigned char next = static_cast<unsigned char>(*cursor);
        if (next < 0x80) return -1;   // not consumed: it starts the next character
        ++cursor;
        value = (value << 6) | (next & 0x3F);
    }
    return value;
}

void EncodeUtf8Char(uint32_t codePoint, char* output, int32_t& position) {
    char bytes[4];
    int count;
    if (codePoint < 0x80) {
        bytes[0] = char(codePoint);
        count = 1;
    } else if (codePoint < 0x800) {
        bytes[0] = char(0xC0 | ((codePoint >> 6) & 0x1F));
        bytes[1] = char(0x80 | (codePoint & 0x3F));
        count = 2;
    } else if (codePoint < 0x10000) {
        bytes[0] = char(0xE0 | ((codePoint >> 12) & 0x0F));
        bytes[1] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[2] = char(0x80 | (codePoint & 0x3F));
        count = 3;
    } else {
        bytes[0] = char(0xF0 | ((codePoint >> 18) & 0x07));
        bytes[1] = char(0x80 | ((codePoint >> 12) & 0x3F));
        bytes[2] = char(0x80 | ((codePoint >> 6) & 0x3F));
        bytes[3] = char(0x80 | (codePoint & 0x3F));
        count = 4;
    }
    if (output)
        for (int i = 0; i < count; ++i) output[position + i] = bytes[i];
    position += count;
}
