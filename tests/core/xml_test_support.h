// Helpers shared by the XML engine's tests: a structural check of the element
// index and a record-by-record snapshot of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/xml_document_access.h"
#include "xml/padded_text.h"
#include "xml/xml_document.h"

namespace xmltest {

// A copy of `text` that the tokenizer may read: padded past its NUL.
inline PaddedText Scannable(std::string_view text) { return PaddedText(text); }

// The fields of one record as a comparable line.
inline std::string DescribeRecord(const CXmlDocument& doc, ElementId id) {
    const ElementRecord& r = doc.Record(id);
    std::ostringstream out;
    out << id << ": start=" << r.start << " length=" << r.length << " stl=" << r.StartTagLength()
        << " etl=" << r.EndTagLength() << " level=" << r.Level() << " marks=0x" << std::hex << r.Marks()
        << std::dec << " parent=" << r.parent << " first=" << r.firstChild << " next=" << r.nextSibling
        << " prev=" << r.prevSibling;
    return out.str();
}

// Records 1..nextFreeId-1 in document order (pre-order over the tree), so
// two indexes that number their records differently still compare equal;
// ids inside the lines are replaced by document-order positions.
inline std::vector<std::string> SnapshotInDocumentOrder(const CXmlDocument& doc) {
    std::vector<ElementId> order;
    std::vector<int32_t> position(size_t(Internals(doc).nextFreeId), 0);
    ElementId c = doc.Record(0).firstChild;
    while (c != 0) {
        position[size_t(c)] = int32_t(order.size()) + 1;
        order.push_back(c);
        const ElementRecord& r = doc.Record(c);
        if (r.firstChild) {
            c = r.firstChild;
            continue;
        }
        while (c != 0 && doc.Record(c).nextSibling == 0) c = doc.Record(c).parent;
        if (c != 0) c = doc.Record(c).nextSibling;
    }
    auto pos = [&](ElementId id) { return id == 0 ? 0 : position[size_t(id)]; };
    std::vector<std::string> lines;
    const ElementRecord& root = doc.Record(0);
    lines.push_back("doc length=" + std::to_string(root.length) + " first=" + std::to_string(pos(root.firstChild)));
    for (ElementId id : order) {
        const ElementRecord& r = doc.Record(id);
        std::ostringstream out;
        out << pos(id) << ": start=" << r.start << " length=" << r.length << " stl=" << r.StartTagLength()
            << " etl=" << r.EndTagLength() << " level=" << r.Level() << " marks=0x" << std::hex << r.Marks()
            << std::dec << " parent=" << pos(r.parent) << " first=" << pos(r.firstChild)
            << " next=" << pos(r.nextSibling) << " prev=" << pos(r.prevSibling);
        lines.push_back(out.str());
    }
    return lines;
}

// Every element's name and text, in document order (pre-order over the tree),
// one line each; only const calls.
inline std::vector<std::string> NamesAndTextsInDocumentOrder(const CXmlDocument& doc) {
    std::vector<std::string> lines;
    std::vector<ElementId> pending{doc.Record(0).firstChild};
    while (!pending.empty()) {
        const ElementId id = pending.back();
        pending.pop_back();
        if (id == 0) continue;
        lines.push_back(doc.GetElementName(id) + " " + doc.GetElementText(id));
        pending.push_back(doc.Record(id).nextSibling);
        pending.push_back(doc.Record(id).firstChild);
    }
    return lines;
}

// Checks the tree invariants that every parse and every edit must keep.
// Returns an empty string when they hold, else the first violation.
inline std::string CheckInvariants(const CXmlDocument& doc) {
    std::ostringstream problem;
    // A copy: reading the document's text would move its edit gap.
    const std::string text = Internals(doc).text.Copy();
    const int32_t count = Internals(doc).nextFreeId;
    if (count < 1 || count > Internals(doc).index.size) return "nextFreeId out of range";
    const ElementRecord& root = doc.Record(0);
    if (root.start != 0 || root.tagLengths != 0 || root.parent != 0 || root.nextSibling != 0 ||
        root.prevSibling != 0 || (root.levelFlags & ~ElementRecord::IllFormed) != 0)
        return "record 0 holds more than length, firstChild and IllFormed";
    if (root.length != int32_t(text.size())) return "record 0 length differs from the text length";
    std::vector<int> seen(size_t(count), 0);
    // Walk every child list from its parent.
    std::vector<ElementId> parents{0};
    for (size_t k = 0; k < parents.size(); ++k) {
        const ElementId p = parents[k];
        const ElementRecord& pr = doc.Record(p);
        const ElementId first = pr.firstChild;
        if (first == 0) continue;
        if (first <= 0 || first >= count) return "firstChild out of range";
        ElementId prev = 0;
        ElementId c = first;
        int32_t lastEnd = p == 0 ? 0 : pr.start + pr.StartTagLength();
        while (c != 0) {
            if (c <= 0 || c >= count) return "sibling id out of range";
            if (seen[size_t(c)]++) return "element " + std::to_string(c) + " reached twice";
            const ElementRecord& r = doc.Record(c);
            if (r.parent != p) return "element " + std::to_string(c) + " names the wrong parent";
            if (r.Has(ElementRecord::FirstChild) != (c == first))
                return "FirstChild mark wrong on " + std::to_string(c);
            if (r.Has(ElementRecord::IllFormed)) return "IllFormed outside record 0";
            if (c != first && r.prevSibling != prev) return "prevSibling wrong on " + std::to_string(c);
            if (p != 0 && r.Level() != pr.Level() + 1) return "level wrong on " + std::to_string(c);
            if (p == 0 && r.Level() != 0) return "top-level element with a level";
            if (r.StartTagLength() + r.EndTagLength() > r.length) return "tags longer than " + std::to_string(c);
            if (r.start < lastEnd) return "element " + std::to_string(c) + " overlaps what precedes it";
            if (r.start < 0 || int64_t(r.start) + r.length > int64_t(text.size()))
                return "element " + std::to_string(c) + " outside the text";
            if (text[size_t(r.start)] != '<') return "element " + std::to_string(c) + " does not start at '<'";
            if (text[size_t(r.start + r.StartTagLength() - 1)] != '>')
                return "start tag of " + std::to_string(c) + " does not end at '>'";
            if (r.EndTagLength() > 0 && (text.compare(size_t(r.start + r.length - r.EndTagLength()), 2, "</") != 0 ||
                                         text[size_t(r.start + r.length - 1)] != '>'))
                return "end tag of " + std::to_string(c) + " misplaced";
            if (r.Has(ElementRecord::Unended) && (r.EndTagLength() != 0 || r.length != r.StartTagLength()))
                return "unended element " + std::to_string(c) + " covers more than its start tag";
            if (r.firstChild != 0 && r.length == r.StartTagLength())
                return "element " + std::to_string(c) + " without content has children";
            if (p != 0 && (r.start < pr.start + pr.StartTagLength() ||
                           r.start + r.length > pr.start + pr.length - pr.EndTagLength()))
                return "element " + std::to_string(c) + " not inside its parent's content";
            lastEnd = r.start + r.length;
            parents.push_back(c);
            prev = c;
            c = r.nextSibling;
        }
        if (doc.Record(first).prevSibling != prev) return "first child's prevSibling does not name the last child";
    }
    for (ElementId id = 1; id < count; ++id)
        if (!seen[size_t(id)]) return "element " + std::to_string(id) + " is in no child list";
    return {};
}

// The edited index must describe the edited text as a parse would.
// Reads a copy of the text, so that a run of edits keeps its edit gap.
inline void ExpectIndexMatchesParse(const CXmlDocument& edited) {
    const std::string text = Internals(edited).text.Copy();
    EXPECT_EQ(CheckInvariants(edited), "") << text;
    CXmlDocument fresh(text.c_str());
    EXPECT_EQ(SnapshotInDocumentOrder(edited), SnapshotInDocumentOrder(fresh)) << text;
}

}  // namespace xmltest
