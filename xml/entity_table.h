// The named character references that element text may use: the 252
// character entity references of HTML 4.01 and "apos".
#pragma once

#include <cstddef>
#include <cstdint>

struct NamedReference {
    char name[9];         // as written in HTML, NUL-terminated (at most 8 letters)
    uint16_t codePoint;   // all of them lie in the Basic Multilingual Plane
};

// The whole table, sorted by the lower-cased name; where two names differ only
// in letter case, the one with a capital letter comes first.
extern const NamedReference NamedReferences[];
extern const size_t NamedReferenceCount;

// The code point of the reference `name` (`length` bytes, no '&' or ';'),
// compared with ASCII letters folded, so "AMP" is "amp". Of two names that
// differ only in letter case, the form with a capital letter wins: "agrave"
// gives U+00C0, "prime" U+2033. 0 when there is no such name.
uint32_t LookUpNamedReference(const char* name, size_t length);
