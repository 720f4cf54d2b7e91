// The token operations of the scanner: names and attributes inside a tag.
#include <cstring>

#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/markup_scanner.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

}  // namespace

int CompareNames(const char* a, const char* b, int32_t length, bool ignoreCase) {
    bool folding = ignoreCase;
    for (int32_t i = 0; i < length; ++i) {
        const char ca = a[i];
        const char cb = b[i];
        if (ca == cb) {
            // Past a shared non-ASCII byte (a lead byte, say) nothing folds.
            if (folding && static_cast<unsigned char>(ca) > 0x7F) folding = false;
            continue;
        }
        if (folding && UpperAscii(ca) == UpperAscii(cb)) continue;
        return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    }
    return 0;
}

bool MarkupScanner::SkipWhitespace() {
    while (byteclass::Is(text[pos], byteclass::Whitespace)) ++pos;
    tokenStart = pos;
    tokenEnd = pos - 1;
    return text[pos] != '\0';
}

bool MarkupScanner::ScanName() {
    if (!SkipWhitespace()) return false;
    if (byteclass::Is(text[pos], byteclass::ScanNameEnd)) {
        tokenEnd = pos;
        ++pos;
        return true;
    }
    while (text[pos] != '\0' && !byteclass::Is(text[pos], byteclass::ScanNameEnd))
        pos += ansichars::CharacterLength(text + pos, leadBytes);
    tokenEnd = pos - 1;
    return true;
}

bool MarkupScanner::TokenEquals(const char* name) const {
    const int32_t length = TokenLength();
    if (length < 0) return false;
    if (CompareNames(name, text + tokenStart, length, (flags & IgnoreNameCase) != 0) != 0) return false;
    return IsNameMatchTerminator(name[length]);
}

std::string MarkupScanner::TokenText() const {
    const int32_t length = TokenLength();
    return length > 0 ? std::string(text + tokenStart, size_t(length)) : std::string();
}

namespace {

// Reads the token at scanner.pos (not whitespace, not the end): a quoted
// string, or bytes up to a delimiter; a delimiter standing first is a token
// of one byte. Returns true for a quoted string.
bool ReadAttributeToken(MarkupScanner& s, bool afterEquals) {
    const char c = s.text[s.pos];
    if (c == '"' || c == '\'') {
        int32_t p = s.pos + 1;
        s.tokenStart = p;
        while (s.text[p] != '\0' && s.text[p] != c) p += ansichars::CharacterLength(s.text + p, s.leadBytes);
        s.tokenEnd = p - 1;
        s.pos = s.text[p] != '\0' ? p + 1 : p;
        return true;
    }
    const uint8_t delimiters = afterEquals ? byteclass::ValueEnd : byteclass::AttrNameEnd;
    s.tokenStart = s.pos;
    if (byteclass::Is(c, delimiters)) {
        s.tokenEnd = s.pos;
        ++s.pos;
        return false;
    }
    int32_t p = s.pos;
    while (s.text[p] != '\0' && !byteclass::Is(s.text[p], delimiters))
        p += ansichars::CharacterLength(s.text + p, s.leadBytes);
    s.tokenEnd = p - 1;
    s.pos = p;
    return false;
}

bool IsSingleByteToken(const MarkupScanner& s, char c) {
    return s.tokenEnd == s.tokenStart && s.text[s.tokenStart] == c;
}

}  // namespace

AttributeMatch MarkupScanner::FindAttribute(const char* name) {
    AttributeMatch match;
    bool afterEquals = false;
    int32_t nameEnd = 0;  // last byte of the found attribute's name

    // The found attribute has no value: its name becomes the token.
    auto nameAlone = [&]() {
        tokenStart = match.nameStart;
        tokenEnd = nameEnd;
        pos = nameEnd + 1;
        match.bare = true;
        match.quoted = false;
        return match;
    };

    // The tag's own name is passed over. Right behind a tag's '<' it is read
    // as the parse reads it, to whitespace, '/' or '>', so that a name holding
    // '=' or '?' ("<M=/>", "<x?y>") is not split into a name and an attribute
    // list; elsewhere (the pseudo-attributes of an XML declaration, read from
    // behind its target) the first token is passed over. A tag with no name
    // at all ends here, so the search never leaves the tag through its '>'.
    int32_t mark = pos;
    if (pos > 0 && text[pos - 1] == '<' && text[pos] != '\0' && !byteclass::Is(text[pos], byteclass::Whitespace) &&
        text[pos] != '/' && text[pos] != '>') {
        ReadTagName();
    } else {
        if (!SkipWhitespace()) return match;
        ReadAttributeToken(*this, false);
        if (IsSingleByteToken(*this, '>')) {
            pos = mark;
            return match;
        }
    }

    for (;;) {
        mark = pos;
        if (!SkipWhitespace()) break;
        const int32_t space = pos - mark;
        const bool quoted = ReadAttributeToken(*this, afterEquals);
        if (afterEquals || quoted) {
            if (match.found) {
                if (!afterEquals) return nameAlone();  // a quoted string without '=': no value
                match.quoted = quoted;                 // the value is selected
                return match;
            }
            // A '>' right after '=' still ends the tag; reading on would
            // take the next tag's attributes for this one's.
            if (afterEquals && !quoted && IsSingleByteToken(*this, '>')) {
                pos = mark;
                break;
            }
            afterEquals = false;
            continue;
        }
        if (IsSingleByteToken(*this, '=')) {
            afterEquals = true;
            continue;
        }
        if (IsSingleByteToken(*this, '>') || IsSingleByteToken(*this, '/') || IsSingleByteToken(*this, '?')) {
            pos = mark;
            break;
        }
        if (match.found) return nameAlone();  // the found attribute had no value
        if (!name || TokenEquals(name)) {
            match.found = true;
            match.spaceStart = mark;
            match.nameStart = mark + space;
            nameEnd = tokenEnd;
            // Any first attribute: its name is the token.
            if (!name) return nameAlone();
        }
    }
    if (!match.found) return match;
    if (!afterEquals) return nameAlone();
    // A dangling '=' at the end of the text: an empty value there.
    tokenStart = pos;
    tokenEnd = pos - 1;
    return match;
}
