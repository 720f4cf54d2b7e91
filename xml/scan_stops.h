// Stop sets of the tokenizer's inner loops. Each kind of run (text, a name,
// a quoted value...) has a set of bytes at which the run needs attention;
// every set also holds NUL and the lead bytes of the ANSI code page, so a
// loop that passes over bytes outside its set moves by whole single-byte
// characters and never past the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scanstops {

// Bits of a stop table entry, one per set, named by the run they end.
constexpr uint8_t Text = 0x01;          // '<'
constexpr uint8_t Name = 0x02;          // whitespace, '/', '>'
constexpr uint8_t Attributes = 0x04;    // '=', '>'
constexpr uint8_t DoubleQuoted = 0x08;  // '"'
constexpr uint8_t SingleQuoted = 0x10;  // '\''
constexpr uint8_t Unquoted = 0x20;      // whitespace, '>'
constexpr uint8_t Greater = 0x40;       // '>'
constexpr uint8_t Markup = 0x80;        // '<', '>'

struct StopTable {
    uint8_t sets[256];           // the bits above, by byte
    const bool* leadBytes;       // the code page's lead bytes the sets include
    bool leadBytesAllHigh;       // every lead byte is 0x80 or above (true when there are none)
    bool hasLeadBytes;
};

// Every text the tokenizer reads has this many readable bytes past its NUL
// (a PaddedText holds them), so a block search may load sixteen bytes
// wherever it stands before the NUL.
constexpr size_t ReadPadding = 16;

// The table for the code page whose lead bytes are `leadBytes` (a table of
// ansichars::LeadByteTable). Built once per code page, never freed.
const StopTable* TableFor(const bool* leadBytes);

// The first byte at or after `p` that is in `set`.
inline const char* SkipTo(const StopTable& table, uint8_t set, const char* p) {
    const uint8_t* sets = table.sets;
    // Four bytes a round: a byte is read only after the one before it proved
    // not to be a stop, so no read passes the NUL.
    for (;; p += 4) {
        if (sets[static_cast<unsigned char>(p[0])] & set) return p;
        if (sets[static_cast<unsigned char>(p[1])] & set) return p + 1;
        if (sets[static_cast<unsigned char>(p[2])] & set) return p + 2;
        if (sets[static_cast<unsigned char>(p[3])] & set) return p + 3;
    }
}

#if defined(__SSE2__)
// The first `stop`, NUL or, when `highBytes` is all ones, byte from 0x80 up,
// found sixteen bytes at a time. A load starts at most at the NUL, so it ends
// inside the text's padding.
inline const char* SkipToByteBlockwise(const char* at, char stop, int highBytes) {
    const __m128i wanted = _mm_set1_epi8(stop);
    const __m128i zero = _mm_setzero_si128();
    for (;; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, wanted), _mm_cmpeq_epi8(v, zero));
        const unsigned hits = unsigned(_mm_movemask_epi8(hit) | (_mm_movemask_epi8(v) & highBytes));
        if (hits) return at + __builtin_ctz(hits);
    }
}
#endif

// SkipTo for a set of one byte besides NUL and the lead bytes (Text: '<',
// Greater: '>'), for runs that may be long. In a code page with lead bytes
// it may also stop at a byte from 0x80 up that is none; callers step over
// such a byte as a character.
inline const char* SkipToByte(const StopTable& table, uint8_t set, char stop, const char* p) {
    // Runs between markup are often short (a line break and indentation):
    // a block search would cost more than looking at their bytes.
    const uint8_t* sets = table.sets;
    if (sets[static_cast<unsigned char>(p[0])] & set) return p;
    if (sets[static_cast<unsigned char>(p[1])] & set) return p + 1;
    if (sets[static_cast<unsigned char>(p[2])] & set) return p + 2;
    if (sets[static_cast<unsigned char>(p[3])] & set) return p + 3;
    p += 4;
#if defined(__SSE2__)
    if (table.leadBytesAllHigh) return SkipToByteBlockwise(p, stop, table.hasLeadBytes ? 0xFFFF : 0);
#else
    (void)stop;
#endif
    return SkipTo(table, set, p);
}

inline const char* SkipToText(const StopTable& table, const char* p) { return SkipToByte(table, Text, '<', p); }

inline const char* SkipToGreater(const StopTable& table, const char* p) {
    return SkipToByte(table, Greater, '>', p);
}

// The same by offsets into `text`.
inline int32_t SkipTo(const StopTable& table, uint8_t set, const char* text, int32_t p) {
    return int32_t(SkipTo(table, set, text + p) - text);
}

inline int32_t SkipToGreater(const StopTable& table, const char* text, int32_t p) {
    return int32_t(SkipToGreater(table, text + p) - text);
}

}  // namespace scanstops
