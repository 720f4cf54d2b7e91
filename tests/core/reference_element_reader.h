// A second reading of a document's elements, for comparison with the parse.
// It is written from the markup rules alone and shares no code with the XML
// engine: its own character stepping, its own construct reading, and a plain
// tree that is repaired node by node, from which the record fields (links,
// levels, marks) are read off at the end. A fault in the engine's tokenizer
// or in its repairs therefore shows as a difference instead of being repeated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace refreader {

// One element as the parse records it. Ids count the recorded start tags
// from 1 in document order; 0 is the document.
struct Element {
    int32_t start = 0;           // the '<' of the start tag
    int32_t length = 0;          // to the end tag's '>'; the start tag alone when empty or unended
    int32_t startTagLength = 0;
    int32_t endTagLength = 0;    // 0: empty or unended
    int32_t level = 0;           // 0 for top-level elements
    bool firstChild = false;     // heads its parent's child list
    bool unended = false;        // no end tag closed it
    int32_t parent = 0;
    int32_t first = 0;           // first child
    int32_t next = 0;            // next sibling
    int32_t prev = 0;            // previous sibling; for a first child, its parent's last child
};

// The characters of an ANSI code page, as far as markup needs them: which
// bytes begin a two-byte character.
class CodePageCharacters {
public:
    explicit CodePageCharacters(unsigned codePage);
    // Bytes of the character at `p` (1 or 2): a lead byte followed by any
    // byte but NUL forms one character, so a '<' or '>' behind a lead byte
    // belongs to it.
    int Length(const char* p) const {
        return (leadBytes_[static_cast<unsigned char>(*p)] && p[1] != '\0') ? 2 : 1;
    }

private:
    bool leadBytes_[256] = {};
};

// The elements of the NUL-terminated `text` (index 0 is the document's
// entry, holding only its first child).
std::vector<Element> ReadElements(const char* text, const CodePageCharacters& characters, bool ignoreNameCase);

}  // namespace refreader
