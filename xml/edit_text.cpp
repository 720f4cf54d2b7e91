// The two steps through which every edit passes: the text replacement, and
// the walk that moves the elements behind a change and grows its ancestors.
#include "xml/xml_document.h"

void CXmlDocument::ReplaceText(int32_t offset, int32_t count, const std::string& replacement) {
    const size_t newLength = text.size() - size_t(count) + replacement.size();
    // Grow by half again plus a little, so repeated appends allocate rarely.
    if (newLength + scanstops::ReadPadding > text.capacity()) text.reserve(newLength + newLength / 2 + 128);
    text.replace(size_t(offset), size_t(count), replacement);
}

void CXmlDocument::AdjustOffsets(ElementId id, int32_t delta) {
    if (id == 0) return;
    ElementId ancestor = Record(id).parent;
    ElementId current = id;
    bool currentWasGrown = false;  // its children lie before the change
    for (;;) {
        // The next record in document order, or the ancestor when the walk
        // climbs back to it.
        const ElementRecord& c = Record(current);
        ElementId next;
        if (!currentWasGrown && c.firstChild != 0) {
            next = c.firstChild;
        } else if (c.nextSibling != 0) {
            next = c.nextSibling;
        } else {
            next = ancestor;
            for (ElementId up = c.parent; up != ancestor; up = Record(up).parent) {
                if (Record(up).nextSibling != 0) {
                    next = Record(up).nextSibling;
                    break;
                }
            }
        }
        if (next == ancestor) {
            EditRecord(ancestor).length += delta;
            currentWasGrown = true;
            current = ancestor;
            if (ancestor == 0) return;
            ancestor = Record(ancestor).parent;
        } else {
            EditRecord(next).start += delta;
            currentWasGrown = false;
            current = next;
        }
    }
}

void CXmlDocument::LinkElement(ElementId parentElement, ElementId sibling, ElementId added) {
    ElementRecord& n = EditRecord(added);
    n.parent = parentElement;
    if (sibling != 0) {
        ElementRecord& s = EditRecord(sibling);
        n.nextSibling = s.nextSibling;
        if (s.nextSibling != 0)
            EditRecord(s.nextSibling).prevSibling = added;
        else
            EditRecord(Record(parentElement).firstChild).prevSibling = added;
        s.nextSibling = added;
        n.prevSibling = sibling;
        n.Unmark(ElementRecord::FirstChild);
        return;
    }
    n.Mark(ElementRecord::FirstChild);
    ElementRecord& p = EditRecord(parentElement);
    if (p.firstChild != 0) {
        ElementRecord& first = EditRecord(p.firstChild);
        n.nextSibling = p.firstChild;
        n.prevSibling = first.prevSibling;
        first.prevSibling = added;
        first.Unmark(ElementRecord::FirstChild);
    } else {
        n.nextSibling = 0;
        n.prevSibling = added;
    }
    p.firstChild = added;
}
