// Whole-character scanning of multibyte text in the ANSI code page in effect:
// a lead byte followed by a byte other than NUL forms one two-byte character.
#pragma once

#include <string_view>

namespace ansichars {

// 256 entries, true for the lead bytes of the ANSI code page in effect now.
// The table for a code page is built once and stays valid for the process.
const bool* LeadByteTable();

// Bytes of the character starting at `p` (1 or 2); never steps over the NUL.
inline int CharacterLength(const char* p, const bool* leadBytes) {
    return (leadBytes[static_cast<unsigned char>(*p)] && p[1] != '\0') ? 2 : 1;
}

// True when the NUL-terminated text ends with a lead byte that has no byte
// after it: glued to markup written behind it, that byte would swallow the
// markup's first byte.
bool EndsInsideCharacter(const char* text);
// The same for a text held in two pieces, `front` followed by `back`, with
// no NUL inside either.
bool EndsInsideCharacter(std::string_view front, std::string_view back);

}  // namespace ansichars
