// SetAttribute: replaces an attribute's value in a start tag, or appends the
// attribute, and moves the elements behind the change.
//
// Two kinds of malformed start tags are settled here: an attribute written
// without a value (a bare name) keeps its name and receives ="value"; after
// an "=" with no value before the tag's ">", the value is inserted before
// the ">". A change that the attribute search would place outside the start
// tag (possible only in a malformed tag, such as a quote that never closes)
// is refused, as is a start tag that would grow to 4,194,304 bytes, and a
// name or value ending with a lone lead byte (it would swallow the quote).
#include <cstdio>

#include "xml/ansi_characters.h"
#include "xml/xml_document.h"

bool CXmlDocument::SetAttribute(ElementId id, const char* name, const char* value) {
    if (id <= 0 || id >= nextFreeId || nodeKind != NodeElement) return false;
    if (ansichars::EndsInsideCharacter(name) || ansichars::EndsInsideCharacter(value)) return false;
    const std::string escaped = EscapeText(value, EscapeQuotes);
    const ElementRecord& record = Record(id);
    const int32_t tagClose = record.start + record.StartTagLength() - 1;  // the start tag's '>'

    MarkupScanner scanner(text.c_str(), record.start + 1, flags);
    int32_t from;
    int32_t count = 0;
    std::string written;
    if (scanner.FindAttribute(name)) {
        const bool bareName = scanner.tokenStart == scanner.attrStart + scanner.attrSpace;
        if (bareName) {
            from = scanner.tokenEnd + 1;
            written = "=\"" + escaped + "\"";
        } else if (scanner.flags & QuotedToken) {
            from = scanner.tokenStart - 1;
            count = scanner.tokenEnd + 2 - from;
            written = "\"" + escaped + "\"";
        } else {
            from = scanner.tokenStart;
            const bool danglingEquals = scanner.TokenLength() <= 0 ||
                                        (scanner.TokenLength() == 1 && text[size_t(from)] == '>');
            count = danglingEquals ? 0 : scanner.TokenLength();
            written = "\"" + escaped + "\"";
        }
    } else {
        from = scanner.pos;
        written = std::string(" ") + name + "=\"" + escaped + "\"";
    }
    if (from <= record.start || from + count > tagClose) return false;

    const int64_t delta = int64_t(written.size()) - count;
    if (int64_t(record.StartTagLength()) + delta > ElementRecord::MaxStartTagLength ||
        int64_t(text.size()) + delta > INT32_MAX)
        return false;

    ReplaceText(from, count, written);
    ElementRecord& changed = Record(id);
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
