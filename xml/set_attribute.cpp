// SetAttribute: replaces an attribute's value in a start tag, or appends the
// attribute, and moves the elements behind the change.
//
// Malformed start tags are settled here: an attribute written without a
// value (a bare name) keeps its name and receives ="value"; after an "=" with
// no value before the tag's ">", the value is inserted before the ">", and an
// attribute appended behind such an "=" first gives it an empty value. The
// '/' that makes a tag an empty-element tag stays last even where it also
// ends an unquoted value ("<a k= />"). A change that the attribute search
// would place outside the start tag (possible only in a malformed tag, such
// as a quote that never closes) is refused, as is one after which the tag
// would read differently (another end, name or emptiness) or the value would
// not read back, a start tag that would grow to 4,194,304 bytes, and a name
// or value ending with a lone lead byte (it would swallow the quote).
#include <cstdio>

#include "xml/ansi_characters.h"
#include "xml/xml_document.h"

namespace {

// The attribute search on the edited start tag selects the quoted value
// written at `valueAt`.
bool ReadsBack(const PaddedText& tag, const char* name, DocumentFlags flags, int32_t valueAt, size_t valueLength) {
    MarkupScanner scanner(tag.Data(), 1, flags);
    return scanner.FindAttribute(name).quoted && scanner.tokenStart == valueAt &&
           size_t(scanner.TokenLength()) == valueLength;
}

}  // namespace

bool CXmlDocument::SetAttribute(ElementId id, const char* name, const char* value) {
    if (!IsElementId(id) || nodeKind != NodeElement) return false;
    if (ansichars::EndsInsideCharacter(name) || ansichars::EndsInsideCharacter(value)) return false;
    const std::string escaped = EscapeText(value, EscapeQuotes);
    const ElementRecord record = Record(id);
    const int32_t tagClose = record.start + record.StartTagLength() - 1;  // the start tag's '>'
    const bool emptyElementTag = record.EndTagLength() == 0 && !record.Has(ElementRecord::Unended);

    // The tag is read in place: everything from its '<' lies in one piece.
    const char* const tag = text.ReadableFrom(size_t(record.start));
    MarkupScanner scanner(tag, record.start + 1, flags);
    int32_t from;
    int32_t count = 0;
    std::string written;
    if (const AttributeMatch match = scanner.FindAttribute(name)) {
        if (match.bare) {
            from = scanner.tokenEnd + 1;
            written = "=\"" + escaped + "\"";
        } else if (match.quoted) {
            from = scanner.tokenStart - 1;
            count = scanner.tokenEnd + 2 - from;
            written = "\"" + escaped + "\"";
        } else {
            from = scanner.tokenStart;
            const bool danglingEquals = scanner.TokenLength() <= 0 ||
                                        (scanner.TokenLength() == 1 && tag[from] == '>');
            count = danglingEquals ? 0 : scanner.TokenLength();
            // An unquoted value can end with the '/' that also makes the tag
            // an empty-element tag ("<a k= />", "<a k=v'/>" read as empty):
            // that '/' stays.
            if (emptyElementTag && count > 0 && from + count == tagClose) --count;
            written = "\"" + escaped + "\"";
        }
    } else {
        from = scanner.pos;
        written = std::string(" ") + name + "=\"" + escaped + "\"";
        // The search ended behind an unquoted value whose '/' also ends an
        // empty-element tag; the new attribute goes behind it, and a new '/'
        // keeps the tag empty.
        if (emptyElementTag && from == tagClose && tag[from - 1] == '/') written += '/';
    }
    if (from <= record.start || from + count > tagClose) return false;

    // Where the attribute search and the parse read a loose tag differently
    // (a quote that opens no value for the parse, say), the edit could change
    // where the tag ends, its name, or whether it is empty, or leave a value
    // that does not read back: refused.
    MarkupScanner nameReader(tag, record.start + 1);
    nameReader.ReadTagName();
    auto acceptable = [&]() {
        const PaddedText edited = PaddedText::Joined({std::string_view(tag + record.start, size_t(from - record.start)),
                                                      written,
                                                      std::string_view(tag + from + count,
                                                                       size_t(tagClose + 1 - from - count))});
        const int32_t valueAt = from - record.start + int32_t(written.rfind('"')) - int32_t(escaped.size());
        // One start tag of its whole length, with a name of the same length,
        // empty exactly when it was.
        int32_t editedNameLength = 0;
        return ReadsAsOneStartTag(edited, edited.Size(), emptyElementTag, &editedNameLength) &&
               editedNameLength == nameReader.TokenLength() && ReadsBack(edited, name, flags, valueAt, escaped.size());
    };
    if (!acceptable()) {
        // An attribute appended behind an '=' that has no value ("<a k=>")
        // would become that value: the '=' gets an empty one first.
        if (count != 0 || tag[from - 1] != '=') return false;
        written = "\"\"" + written;
        if (!acceptable()) return false;
    }

    const int64_t delta = int64_t(written.size()) - count;
    if (int64_t(record.StartTagLength()) + delta > ElementRecord::MaxStartTagLength ||
        int64_t(text.Size()) + delta > INT32_MAX)
        return false;

    ReplaceText(from, count, written);
    ElementRecord& changed = EditRecord(id);
    changed.SetStartTagLength(changed.StartTagLength() + int32_t(delta));
    changed.length += int32_t(delta);
    AdjustOffsets(id, int32_t(delta));
    return true;
}

void CXmlDocument::SetAttribute(const char* name, int32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    SetAttribute(currentId, name, digits);
}
