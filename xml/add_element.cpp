// AddElement: writes a new element into the text at the navigation position
// and links one new record, moving everything behind it; nothing is parsed.
//
// An element that would not fit its record (a start tag of 4,194,304 bytes
// or more, an end tag of 1,024 or more, including the end tag a childless
// parent receives, a level of 65,536) or a text past 2 GiB is refused like
// the other refusals: false, and nothing changes. So is a name or content
// that ends with a lone lead byte of the ANSI code page, which would take the
// next byte of the markup into its character, an element appended to a text
// that ends with such a byte, a name whose start tag would not read as the
// one written, and an element written before a "<?>" that begins the text
// (see KeepsWhatFollowsReading).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/xml_document.h"

namespace {

const std::string_view LineBreak = "\r\n";

// `text` becomes the pieces one after another.
void Join(std::string& text, std::initializer_list<std::string_view> pieces) {
    size_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    text.reserve(length);
    for (std::string_view piece : pieces) text.append(piece.data(), piece.size());
}

}  // namespace

// The new element's markup and the tag lengths its record gets.
struct CXmlDocument::NewElement {
    PaddedText markup;  // without the line break written behind it
    int64_t startTagLength = 0;
    int64_t endTagLength = 0;
    int32_t length = 0;  // of the element, without a line break behind it
    bool startTagOnly = false;
};

// Where the new element goes: its parent, the sibling it follows (0: first),
// its offset, and what the parent looked like there.
struct CXmlDocument::Placement {
    ElementId parent = 0;
    ElementId sibling = 0;
    int32_t at = 0;
    bool parentWithoutContent = false;  // "<p/>", "<p />" or an unended "<p>"
    bool emptyWithEndTag = false;       // "<p></p>"
};

// What is written to the text: `written` replaces `replaced` bytes at
// `replaceAt`; a parent without content receives its end tag there too.
struct CXmlDocument::TextChange {
    std::string written;
    int32_t replaceAt = 0;
    int32_t replaced = 0;
    std::string parentName;  // the end tag's name given to the parent, or empty
};

bool CXmlDocument::AddElement(const char* name, const char* content, uint32_t insertFlags) {
    NewElement element;
    if (!BuildNewElement(name, content, insertFlags, element)) return false;
    Placement place = PlaceNewElement(insertFlags);
    const TextChange change = WriteAroundNewElement(element, place, (insertFlags & InsertCompact) != 0);
    if (!FitsTheText(element, place, change) || !KeepsWhatFollowsReading(change)) return false;
    InsertNewElement(element, place, change, (insertFlags & InsertAsChild) != 0);
    return true;
}

// Checks the request and builds the markup; false when it would give the
// text markup the record does not describe.
bool CXmlDocument::BuildNewElement(const char* name, const char* content, uint32_t insertFlags,
                                   NewElement& element) const {
    const bool hasContent = content && *content;
    element.startTagOnly = (insertFlags & InsertStartTagOnly) != 0;
    if ((insertFlags & InsertAsChild) && currentId == 0) return false;
    if (element.startTagOnly && hasContent) return false;
    if (ansichars::EndsInsideCharacter(name) || (hasContent && ansichars::EndsInsideCharacter(content)))
        return false;

    const std::string_view tagName(name);
    const int64_t nameLength = int64_t(tagName.size());
    PaddedText& markup = element.markup;
    if (hasContent) {
        const std::string body = (insertFlags & InsertCData) ? WrapCData(content) : EscapeText(content, insertFlags);
        markup = PaddedText::Joined({"<", tagName, ">", body, "</", tagName, ">"});
        element.startTagLength = nameLength + 2;
        element.endTagLength = nameLength + 3;
    } else {
        markup = PaddedText::Joined(
            {"<", tagName, element.startTagOnly ? ">" : (insertFlags & InsertSpaceBeforeSlash) ? " />" : "/>"});
        element.startTagLength = int64_t(markup.Size());
    }
    element.length = int32_t(markup.Size());
    // The name is written unchanged, but the new start tag must read as one
    // start tag of the written length and kind: an empty name ("</>" is an end
    // tag), one that cannot begin a tag ("1a", "!x"), or one holding '>' or
    // ending in '/' would give the text markup the record does not describe.
    // A name the parse reads only in part ("a b" reads as "a") still gives an
    // exact record.
    return ReadsAsOneStartTag(markup, size_t(element.startTagLength), !hasContent && !element.startTagOnly);
}

// Before or behind the reference sibling, or first or last under the parent;
// outside compact mode, behind the whitespace that follows that point.
CXmlDocument::Placement CXmlDocument::PlaceNewElement(uint32_t insertFlags) const {
    const bool asChild = (insertFlags & InsertAsChild) != 0;
    const bool before = (insertFlags & InsertBefore) != 0;
    Placement place;
    place.parent = asChild ? currentId : parentId;
    const ElementId reference = asChild ? childId : currentId;
    const ElementRecord p = Record(place.parent);
    const bool parentIsElement = place.parent != 0;
    if (reference != 0) {
        const ElementRecord& s = Record(reference);
        place.at = before ? s.start : s.start + s.length;
    } else if (parentIsElement && p.length == p.StartTagLength()) {
        place.parentWithoutContent = true;
        place.at = p.start + p.StartTagLength() - (p.Has(ElementRecord::Unended) ? 0 : 1);
    } else if (before) {
        place.at = p.start + p.StartTagLength();
    } else {
        place.at = p.start + p.length - p.EndTagLength();
    }
    if (!(insertFlags & InsertCompact) && !place.parentWithoutContent) {
        size_t after = size_t(place.at);
        while (byteclass::Is(text.At(after), byteclass::Whitespace)) ++after;
        if (text.At(after) == '<' || after >= text.Size()) place.at = int32_t(after);
    }
    place.emptyWithEndTag = parentIsElement && !place.parentWithoutContent && p.EndTagLength() > 0 &&
                            p.length == p.StartTagLength() + p.EndTagLength();

    // The sibling the new record follows in its parent's list.
    if (reference != 0 && before) {
        const ElementRecord& s = Record(reference);
        place.sibling = s.Has(ElementRecord::FirstChild) ? 0 : s.prevSibling;
    } else if (reference == 0 && !before && p.firstChild != 0) {
        place.sibling = Record(p.firstChild).prevSibling;
    } else {
        place.sibling = reference;
    }
    return place;
}

// The text to write: the markup alone, or with the end tag a parent without
// content now needs; outside compact mode a line break follows the markup.
CXmlDocument::TextChange CXmlDocument::WriteAroundNewElement(const NewElement& element, Placement& place,
                                                             bool compact) const {
    const std::string_view lineBreak = compact ? std::string_view() : LineBreak;
    if (!compact && (place.parentWithoutContent || place.emptyWithEndTag)) place.at += 2;
    const std::string_view markup = element.markup.View();
    const ElementRecord p = Record(place.parent);
    TextChange change;
    if (place.parentWithoutContent) {
        // The end tag repeats the name as the parse reads it, so that it
        // closes this element ("<a!b/>" is closed by "</a!b>"). Offsets into
        // the tag count from its stretch's origin.
        PaddedText copy;
        const TextStretch stretch = ReadStartTag(p, copy);
        const char* const tag = stretch.text;
        const int32_t start = p.start - stretch.origin;
        MarkupScanner scanner(tag, start + 1, flags);
        scanner.ReadTagName();
        change.parentName = scanner.TokenText();
        Join(change.written, {">", lineBreak, markup, lineBreak, "</", change.parentName});
        if (p.Has(ElementRecord::Unended)) {
            change.replaceAt = p.start + p.length - 1;
        } else {
            // Every slash character before the '>' goes ("<p//>" without one
            // slash still reads as an empty-element tag); read by characters,
            // as a trail byte can be a slash too.
            const bool* leadBytes = ansichars::LeadByteTable();
            const int32_t tagClose = start + p.length - 1;
            int32_t slashes = tagClose;
            for (int32_t c = start; c < tagClose; c += ansichars::CharacterLength(tag + c, leadBytes))
                if (tag[c] != '/') slashes = tagClose;
                else if (slashes == tagClose) slashes = c;
            change.replaced = tagClose - slashes;
            change.replaceAt = slashes + stretch.origin;
            place.at -= change.replaced - 1;
        }
    } else if (place.emptyWithEndTag) {
        Join(change.written, {lineBreak, markup, lineBreak});
        change.replaceAt = p.start + p.StartTagLength();
    } else {
        Join(change.written, {markup, lineBreak});
        change.replaceAt = place.at;
    }
    return change;
}

// No field of a record may overflow, the text stays below 2 GiB, and the
// markup's '<' may not become the second byte of a lone lead byte ending
// the text.
bool CXmlDocument::FitsTheText(const NewElement& element, const Placement& place, const TextChange& change) const {
    const int64_t level = place.parent != 0 ? int64_t(Record(place.parent).Level()) + 1 : 0;
    if (element.startTagLength > ElementRecord::MaxStartTagLength ||
        element.endTagLength > ElementRecord::MaxEndTagLength ||
        int64_t(change.parentName.size()) + 3 > ElementRecord::MaxEndTagLength || level > ElementRecord::MaxLevel ||
        int64_t(text.Size()) + int64_t(change.written.size()) > INT32_MAX)
        return false;
    // Rare (a text that ends with a lead byte): the whole text is read.
    return !(size_t(change.replaceAt) == text.Size() && text.Size() != 0 &&
             ansichars::LeadByteTable()[static_cast<unsigned char>(text.At(text.Size() - 1))] &&
             ansichars::EndsInsideCharacter(text.Front(), text.Back()));
}

// Everything behind the change moves on and must read as it did. One piece
// of markup reads differently at the text's start: there "<?>" opens a
// processing instruction that runs on to the next "?>", anywhere else it is
// whole. Markup written before it would turn the markup it covered into
// nodes of their own, which the index does not hold.
bool CXmlDocument::KeepsWhatFollowsReading(const TextChange& change) const {
    return !(change.replaceAt == 0 && text.At(0) == '<' && text.At(1) == '?' && text.At(2) == '>');
}

// Writes the change, gives the parent its end tag when it had none, links
// the new record and moves every element behind it; the new element becomes
// the current one (or the current child).
void CXmlDocument::InsertNewElement(const NewElement& element, const Placement& place, const TextChange& change,
                                    bool asChild) {
    if (nextFreeId == index->size) index->Grow(nextFreeId + nextFreeId / 2);
    const ElementId added = nextFreeId++;
    const int32_t level = place.parent != 0 ? Record(place.parent).Level() + 1 : 0;

    if (place.parentWithoutContent) {
        ElementRecord& grown = EditRecord(place.parent);
        if (grown.Has(ElementRecord::Unended))
            grown.Unmark(ElementRecord::Unended);
        else
            grown.SetStartTagLength(grown.StartTagLength() - change.replaced);
        grown.SetEndTagLength(int32_t(change.parentName.size()) + 3);
    }
    ReplaceText(change.replaceAt, change.replaced, change.written);

    ElementRecord& record = EditRecord(added);
    record.start = place.at;
    record.length = element.length;
    record.tagLengths = 0;
    record.SetStartTagLength(int32_t(element.startTagLength));
    record.SetEndTagLength(int32_t(element.endTagLength));
    record.levelFlags = element.startTagOnly ? ElementRecord::Unended : 0;
    record.firstChild = 0;
    record.nextSibling = 0;
    record.prevSibling = 0;
    LinkElement(place.parent, place.sibling, added);
    EditRecord(added).SetLevel(level);
    AdjustOffsets(added, int32_t(change.written.size()) - change.replaced);

    if (asChild) {
        childId = added;
    } else {
        currentId = added;
        childId = 0;
    }
    nodeKind = NodeElement;
    nodeOffset = 0;
    nodeLength = 0;
}
