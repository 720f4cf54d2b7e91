// Character data to plain text: references decoded into the ANSI code page,
// whitespace trimmed or collapsed on request. The result is never longer than
// the input: a reference takes at least 4 bytes and decodes to at most 2.
#include "xml/xml_document.h"

#include "platform/text_services.h"
#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/entity_table.h"

#include <cstdlib>

namespace {

// The longest reference name read, "&" and ";" not counted.
constexpr int MaxReferenceName = 9;

// The usual number conversion on a NUL-terminated name tail: leading
// whitespace, a sign, for base 16 an optional "0x", then digits up to the
// first other byte; 0 without digits. The tail has at most 8 bytes here, so
// the value always fits 32 bits.
int32_t ReadNumber(const char* digits, int base) {
    return static_cast<int32_t>(std::strtol(digits, nullptr, base));
}

// The value of the reference whose folded name (NUL-terminated) is `name`,
// 0 when it names nothing.
int32_t ReferenceValue(const char* name, int nameLength) {
    if (name[0] == '#' && name[1] == 'x') return ReadNumber(name + 2, 16);
    if (name[0] == '#') return ReadNumber(name + 1, 10);
    return static_cast<int32_t>(LookUpNamedReference(name, static_cast<size_t>(nameLength)));
}

// Appends the character `value` in the ANSI code page; false (nothing
// appended) when the code page has no exact character for it.
bool AppendCharacter(int32_t value, std::string& out) {
    char16_t units[2];
    int unitCount = 1;
    if (value >= 1 && value <= 0xFFFF) {
        units[0] = static_cast<char16_t>(value);
    } else {
        const uint32_t d = static_cast<uint32_t>(value) - 0x10000u;
        units[0] = static_cast<char16_t>(0xD800 + ((d >> 10) & 0x3FF));
        units[1] = static_cast<char16_t>(0xDC00 + (d & 0x3FF));
        unitCount = 2;
    }
    char bytes[5];
    bool usedDefault = false;
    // Only an exact character will do: a best-fit look-alike ("S" for a Sigma)
    // would silently change the text.
    const int written = textsvc::WideToMultiByte(textsvc::CodePageAnsi, textsvc::NoBestFitChars,
                                                 units, unitCount, bytes, sizeof bytes, &usedDefault);
    if (written <= 0 || usedDefault) return false;
    out.append(bytes, static_cast<size_t>(written));
    return true;
}

// Decodes the reference at text[at] == '&'. Returns the bytes consumed
// (through the ';') with the character appended, or 0 when the '&' is literal.
int32_t DecodeReference(const char* text, int32_t at, int32_t length, std::string& out) {
    char name[MaxReferenceName + 1];
    int nameLength = 0;
    int32_t i = at + 1;
    for (;; ++i, ++nameLength) {
        if (i >= length || nameLength > MaxReferenceName) return 0;
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == ';') break;
        if (byte >= 0x80 || nameLength == MaxReferenceName) return 0;
        name[nameLength] = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a')
                                                         : static_cast<char>(byte);
    }
    name[nameLength] = '\0';
    const int32_t value = ReferenceValue(name, nameLength);
    if (value == 0 || !AppendCharacter(value, out)) return 0;
    return i + 1 - at;
}

// Where the whitespace handling stands: before any text, after text, or in a
// run of whitespace that began at an output position (>= 0).
constexpr int32_t MarkLeading = -2;
constexpr int32_t MarkAfterText = -1;

}  // namespace

// A reference that is malformed, unknown, 0, or has no exact character in the
// code page stays as written; anything else is copied by whole characters.
std::string CXmlDocument::DecodeText(DocumentFlags documentFlags, const char* text, int32_t length) {
    std::string out;
    if (!text || length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    const bool* leadBytes = ansichars::LeadByteTable();
    const bool shapeWhitespace = (documentFlags & (TrimWhitespace | CollapseWhitespace)) != 0;
    const bool collapse = (documentFlags & CollapseWhitespace) != 0;
    int32_t mark = MarkLeading;

    int32_t i = 0;
    while (i < length) {
        const char c = text[i];
        if (shapeWhitespace && byteclass::Is(c, byteclass::Whitespace)) {
            if (mark == MarkAfterText) {
                mark = static_cast<int32_t>(out.size());
                out.push_back(collapse ? ' ' : c);
            } else if (mark >= 0 && !collapse) {
                out.push_back(c);
            }
            ++i;
            continue;
        }
        mark = MarkAfterText;
        if (c == '&') {
            const int32_t consumed = DecodeReference(text, i, length, out);
            if (consumed > 0) {
                i += consumed;
                continue;
            }
            out.push_back('&');   // literal: the rest is copied as plain text
            ++i;
            continue;
        }
        // A whole character; a lead byte at the end of the stretch stands alone.
        const bool pair = leadBytes[static_cast<unsigned char>(c)] && i + 1 < length && text[i + 1] != '\0';
        out.append(text + i, pair ? 2 : 1);
        i += pair ? 2 : 1;
    }
    if (mark >= 0) out.resize(static_cast<size_t>(mark));
    return out;
}
