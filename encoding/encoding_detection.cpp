// The UTF-8 test for text that declares nothing.
#include "encoding/text_encoding.h"

bool ScanUtf8(int32_t count, const char* bytes, int32_t* nonAscii) {
    int32_t sequences = 0;
    bool valid = true;
    int32_t i = 0;
    while (i < count && bytes[i] != '\0') {
        const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
        if (lead < 0x80) continue;
        ++sequences;
        int continuations;
        // The first clear bit below the top two gives the number of bytes that follow: one for
        // 0xC3, two for 0xE4, three for 0xF0.
        if (!(lead & 0x20)) continuations = 1;
        else if (!(lead & 0x10)) continuations = 2;
        else if (!(lead & 0x08)) continuations = 3;
        else { valid = false; break; }
        for (int k = 0; k < continuations && valid; ++k, ++i)
            if (i >= count || static_cast<unsigned char>(bytes[i]) < 0x80) valid = false;
        if (!valid) break;
    }
    // Set on failure too. Pure ASCII gives true with 0, and ReadDocumentText then skips the
    // conversion.
    if (nonAscii) *nonAscii = sequences;
    return valid;
}
