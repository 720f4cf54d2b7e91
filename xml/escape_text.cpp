// Making text safe for markup: entity references for the markup characters,
// or CDATA sections.
#include "xml/xml_document.h"

#include "xml/ansi_characters.h"

#include <cstdint>
#include <cstring>

namespace {

// The longest replacement, "&quot;" and "&apos;".
constexpr size_t LongestReplacement = 6;

// Four times the reservation, saturating instead of wrapping.
size_t Quadruple(size_t reserved) { return reserved <= SIZE_MAX / 4 ? reserved * 4 : SIZE_MAX; }

// Beyond the largest possible string only an allocation failure is sensible.
void Reserve(std::string& out, size_t reserved) {
    out.reserve(reserved < out.max_size() ? reserved : out.max_size());
}

// What may follow "&" to begin a reference, and what may continue it. Bytes
// from 0x80 up (multibyte characters) count as both.
bool IsReferenceStart(unsigned char c) {
    return c == '#' || c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c >= 0x80;
}
bool IsReferenceCharacter(unsigned char c) {
    return c == '-' || c == '.' || c == ':' || c == '_' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The length of the well-formed reference starting with the '&' at `at`
// ("&" through ";"), or 0 when it is not one.
size_t ReferenceLength(const char* text, size_t at, const bool* leadBytes) {
    size_t i = at + 1;
    if (!IsReferenceStart(static_cast<unsigned char>(text[i]))) return 0;
    i += ansichars::CharacterLength(text + i, leadBytes);
    while (text[i] != ';') {
        if (!IsReferenceCharacter(static_cast<unsigned char>(text[i]))) return 0;   // NUL included
        i += ansichars::CharacterLength(text + i, leadBytes);
    }
    return i + 1 - at;
}

struct Replacement {
    const char* text;   // null: the character is copied
    size_t length;
};

Replacement ReplacementFor(char c, uint32_t flags) {
    switch (c) {
        case '<': return {"&lt;", 4};
        case '>': return {"&gt;", 4};
        case '&': return {"&amp;", 5};
        case '"': return (flags & EscapeQuotes) ? Replacement{"&quot;", 6} : Replacement{nullptr, 0};
        case '\'': return (flags & EscapeQuotes) ? Replacement{"&apos;", 6} : Replacement{nullptr, 0};
        default: return {nullptr, 0};
    }
}

}  // namespace

std::string EscapeText(const char* text, uint32_t flags) {
    const bool* leadBytes = ansichars::LeadByteTable();
    const size_t length = std::strlen(text);
    // One reservation from the input length; four times more when it runs out.
    size_t reserved = length + length / 10 + 7;
    std::string out;
    Reserve(out, reserved);
    size_t i = 0;
    while (text[i] != '\0') {
        if (out.size() + LongestReplacement > reserved) {
            reserved = Quadruple(reserved);
            Reserve(out, reserved);
        }
        const char c = text[i];
        const Replacement replacement = ReplacementFor(c, flags);
        if (!replacement.text) {
            const int n = ansichars::CharacterLength(text + i, leadBytes);
            out.append(text + i, static_cast<size_t>(n));
            i += static_cast<size_t>(n);
            continue;
        }
        if (c == '&' && (flags & EscapeKeepReferences)) {
            const size_t kept = ReferenceLength(text, i, leadBytes);
            if (kept > 0) {
                // A kept reference may be longer than any replacement.
                while (out.size() + kept > reserved) reserved = Quadruple(reserved);
                Reserve(out, reserved);
                out.append(text + i, kept);
                i += kept;
                continue;
            }
        }
        out.append(replacement.text, replacement.length);
        ++i;
    }
    return out;
}

std::string WrapCData(const char* text) {
    static const char Opening[] = "<![CDATA[";
    static const char Closing[] = "]]>";
    // Each "]]>" of the text ends one section after "]]" and starts the next with ">".
    static const char Split[] = "]]]]><![CDATA[>";
    std::string out(Opening);
    const char* rest = text;
    while (const char* found = std::strstr(rest, Closing)) {
        out.append(rest, static_cast<size_t>(found - rest));
        out.append(Split);
        rest = found + 3;
    }
    out.append(rest);
    out.append(Closing);
    return out;
}
