// AddElement: writes a new element into the text at the navigation position
// and links one new record, moving everything behind it; nothing is parsed.
//
// An element that would not fit its record (a start tag of 4,194,304 bytes
// or more, an end tag of 1,024 or more, including the end tag a childless
// parent receives, a level of 65,536) or a text past 2 GiB is refused like
// the other refusals: false, and nothing changes. So is a name or content
// that ends with a lone lead byte of the ANSI code page, which would take the
// next byte of the markup into its character, an element appended to a text
// that ends with such a byte, and a name whose start tag would not read as
// the one written.
#include <cstdint>

#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/xml_document.h"

namespace {

const char* const LineBreak = "\r\n";

}  // namespace

bool CXmlDocument::AddElement(const char* name, const char* content, uint32_t insertFlags) {
    const bool hasContent = content && *content;
    const bool asChild = (insertFlags & InsertAsChild) != 0;
    const bool before = (insertFlags & InsertBefore) != 0;
    const bool compact = (insertFlags & InsertCompact) != 0;
    const bool startTagOnly = (insertFlags & InsertStartTagOnly) != 0;
    if (asChild && currentId == 0) return false;
    if (startTagOnly && hasContent) return false;
    if (ansichars::EndsInsideCharacter(name) || (hasContent && ansichars::EndsInsideCharacter(content)))
        return false;

    const ElementId parent = asChild ? currentId : parentId;
    ElementId sibling = asChild ? childId : currentId;

    // The element's markup and its record's lengths.
    const std::string tagName(name);
    const int64_t nameLength = int64_t(tagName.size());
    std::string markup;
    int64_t startTagLength;
    int64_t endTagLength = 0;
    if (hasContent) {
        const std::string body = (insertFlags & InsertCData) ? WrapCData(content) : EscapeText(content, insertFlags);
        markup = "<" + tagName + ">" + body + "</" + tagName + ">";
        startTagLength = nameLength + 2;
        endTagLength = nameLength + 3;
    } else {
        markup = "<" + tagName + (startTagOnly ? ">" : (insertFlags & InsertSpaceBeforeSlash) ? " />" : "/>");
        startTagLength = int64_t(markup.size());
    }
    const int32_t elementLength = int32_t(markup.size());
    // The name is written unchanged, but the new start tag must read as one
    // start tag of the written length and kind: an empty name ("</>" is an end
    // tag), one that cannot begin a tag ("1a", "!x"), or one holding '>' or
    // ending in '/' would give the text markup the record does not describe.
    // A name the parse reads only in part ("a b" reads as "a") still gives an
    // exact record.
    scanstops::PadForScanning(markup);
    if (!ReadsAsOneStartTag(markup, size_t(startTagLength), !hasContent && !startTagOnly)) return false;

    // Where it goes.
    const ElementRecord p = Record(parent);
    const bool parentIsElement = parent != 0;
    bool parentWithoutContent = false;  // "<p/>", "<p />" or an unended "<p>"
    int32_t at;
    if (sibling != 0) {
        const ElementRecord& s = Record(sibling);
        at = before ? s.start : s.start + s.length;
    } else if (parentIsElement && p.length == p.StartTagLength()) {
        parentWithoutContent = true;
        at = p.start + p.StartTagLength() - (p.Has(ElementRecord::Unended) ? 0 : 1);
    } else if (before) {
        at = p.start + p.StartTagLength();
    } else {
        at = p.start + p.length - p.EndTagLength();
    }
    if (!compact && !parentWithoutContent) {
        int32_t after = at;
        while (byteclass::Is(text.c_str()[after], byteclass::Whitespace)) ++after;
        if (text.c_str()[after] == '<' || size_t(after) >= text.size()) at = after;
    }
    const bool emptyWithEndTag =
        parentIsElement && !parentWithoutContent && p.EndTagLength() > 0 &&
        p.length == p.StartTagLength() + p.EndTagLength();

    if (!compact) {
        markup += LineBreak;
        if (parentWithoutContent || emptyWithEndTag) at += 2;
    }

    // The text to write.
    std::string parentName;
    std::string written;
    int32_t replaceAt;
    int32_t replaced = 0;
    if (parentWithoutContent) {
        // The end tag repeats the name as the parse reads it, so that it
        // closes this element ("<a!b/>" is closed by "</a!b>").
        MarkupScanner scanner(text.c_str(), p.start + 1, flags);
        scanner.ReadTagName();
        parentName = scanner.TokenText();
        written = std::string(compact ? ">" : ">\r\n") + markup + "</" + parentName;
        if (p.Has(ElementRecord::Unended)) {
            replaceAt = p.start + p.length - 1;
        } else {
            // Every slash character before the '>' goes ("<p//>" without one
            // slash still reads as an empty-element tag); read by characters,
            // as a trail byte can be a slash too.
            const bool* leadBytes = ansichars::LeadByteTable();
            const int32_t tagClose = p.start + p.length - 1;
            int32_t slashes = tagClose;
            for (int32_t c = p.start; c < tagClose; c += ansichars::CharacterLength(text.c_str() + c, leadBytes))
                if (text[size_t(c)] != '/') slashes = tagClose;
                else if (slashes == tagClose) slashes = c;
            replaced = tagClose - slashes;
            replaceAt = slashes;
            at -= replaced - 1;
        }
    } else if (emptyWithEndTag) {
        written = compact ? markup : LineBreak + markup;
        replaceAt = p.start + p.StartTagLength();
    } else {
        written = markup;
        replaceAt = at;
    }

    // Nothing may overflow its field.
    const int64_t level = parentIsElement ? int64_t(p.Level()) + 1 : 0;
    if (startTagLength > ElementRecord::MaxStartTagLength || endTagLength > ElementRecord::MaxEndTagLength ||
        int64_t(parentName.size()) + 3 > ElementRecord::MaxEndTagLength || level > ElementRecord::MaxLevel ||
        int64_t(text.size()) + int64_t(written.size()) > INT32_MAX)
        return false;
    // Appended behind a text that ends with a lone lead byte, the markup's
    // '<' would become that character's second byte.
    if (size_t(replaceAt) == text.size() && !text.empty() &&
        ansichars::LeadByteTable()[static_cast<unsigned char>(text.back())] &&
        ansichars::EndsInsideCharacter(text.c_str()))
        return false;

    if (nextFreeId == index->size) index->Grow(nextFreeId + nextFreeId / 2);
    const ElementId added = nextFreeId++;

    if (sibling != 0 && before) {
        const ElementRecord& s = Record(sibling);
        sibling = s.Has(ElementRecord::FirstChild) ? 0 : s.prevSibling;
    } else if (sibling == 0 && !before && p.firstChild != 0) {
        sibling = Record(p.firstChild).prevSibling;
    }

    if (parentWithoutContent) {
        ElementRecord& grown = EditRecord(parent);
        if (grown.Has(ElementRecord::Unended))
            grown.Unmark(ElementRecord::Unended);
        else
            grown.SetStartTagLength(grown.StartTagLength() - replaced);
        grown.SetEndTagLength(int32_t(parentName.size()) + 3);
    }
    ReplaceText(replaceAt, replaced, written);

    ElementRecord& record = EditRecord(added);
    record.start = at;
    record.length = elementLength;
    record.tagLengths = 0;
    record.SetStartTagLength(int32_t(startTagLength));
    record.SetEndTagLength(int32_t(endTagLength));
    record.levelFlags = startTagOnly ? ElementRecord::Unended : 0;
    record.firstChild = 0;
    record.nextSibling = 0;
    record.prevSibling = 0;
    LinkElement(parent, sibling, added);
    EditRecord(added).SetLevel(int32_t(level));
    AdjustOffsets(added, int32_t(written.size()) - replaced);

    if (asChild) {
        childId = added;
    } else {
        currentId = added;
        childId = 0;
    }
    nodeKind = NodeElement;
    nodeOffset = 0;
    nodeLength = 0;
    return true;
}
