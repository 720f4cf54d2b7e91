// The steps through which every edit passes: the text replacement, and the
// move of the elements behind a change, which grows its ancestors at once
// and leaves the records behind it a shift they take when the next edit
// elsewhere needs them settled.
#include "xml/xml_document.h"

void CXmlDocument::ReplaceText(int32_t offset, int32_t count, const std::string& replacement) {
    text.Replace(size_t(offset), size_t(count), replacement.data(), replacement.size());
}

ElementId CXmlDocument::NextInDocumentOrder(ElementId id) const {
    const ElementRecord& record = index->RecordAt(id);
    if (record.firstChild != 0) return record.firstChild;
    for (ElementId at = id; at != 0; at = index->RecordAt(at).parent) {
        const ElementId next = index->RecordAt(at).nextSibling;
        if (next != 0) return next;
    }
    return 0;
}

// Every record behind `id` in document order moves by `delta`; `id`'s
// ancestors, the document too, grow by it. The records behind move by
// moving where the pending shift begins: only the records between the last
// edit and this one are touched.
void CXmlDocument::AdjustOffsets(ElementId id, int32_t delta) {
    if (id == 0) return;
    for (ElementId ancestor = EditRecord(id).parent;; ancestor = EditRecord(ancestor).parent) {
        EditRecord(ancestor).length += delta;
        if (ancestor == 0) break;
    }

    const ElementId next = NextInDocumentOrder(id);
    if (firstShifted_ != 0 && (next == 0 || EditRecord(next).Has(ElementRecord::ShiftPending))) {
        // The pending shift began before `id`: the records up to `id` take it.
        for (ElementId r = firstShifted_; r != next; r = NextInDocumentOrder(r)) {
            ElementRecord& record = EditRecord(r);
            if (!record.Has(ElementRecord::ShiftPending)) continue;  // a record added just now
            record.start = int32_t(uint32_t(record.start) + pendingShift_);
            record.Unmark(ElementRecord::ShiftPending);
        }
    } else {
        // It begins later, or nowhere: the records from `next` up to it join.
        for (ElementId r = next; r != 0; r = NextInDocumentOrder(r)) {
            ElementRecord& record = EditRecord(r);
            if (record.Has(ElementRecord::ShiftPending)) break;
            record.start = int32_t(uint32_t(record.start) - pendingShift_);
            record.Mark(ElementRecord::ShiftPending);
        }
    }
    firstShifted_ = next;
    pendingShift_ += uint32_t(delta);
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
            EditRecord(EditRecord(parentElement).firstChild).prevSibling = added;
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
