// Parse: one pass over the nodes of the tokenizer, building the element
// records and repairing a broken structure instead of stopping.
//
// Elements that do not fit the record are not made into elements. A start
// tag of 4,194,304 bytes or more, or one that would nest 65,536 levels deep,
// is passed over like malformed markup and reported as "start_tag_too_long"
// or "nesting_too_deep"; an end tag of 1,024 bytes or more closes nothing
// and is reported as "end_tag_too_long". Each sets IllFormed, so the result
// says the document is not well formed, and every record stays exact.
#include <cstdint>
#include <vector>

#include "xml/markup_reader.h"
#include "xml/xml_document.h"

namespace {

// Where an open element's name lies in the text. The text does not change
// during a parse, so the name needs no copy.
struct OpenName {
    int32_t offset;
    int32_t length;
};

class ElementBuilder {
public:
    ElementBuilder(CXmlDocument& document, MarkupScanner& scanner)
        : doc_(document),
          index_(*document.index),
          scanner_(scanner),
          ignoreCase_((document.flags & IgnoreNameCase) != 0) {
        open_.reserve(8);
        open_.push_back({0, 0});  // entry 0 stands for the document and is never matched
    }

    ElementId Run() {
        MarkupNode node;
        markupreader::NodeReader reader(scanner_, node);
        // Character data between the markup builds nothing and is passed over.
        while (markupreader::SkipCharacterData(scanner_)) {
            if (ClosesInnermost()) continue;
            switch (reader.ReadMarkup()) {
                case NodeElement: StartElement(node); break;
                case NodeEndTag: EndElement(node); break;
                case NodeError:
                    MarkIllFormed();
                    if (doc_.resultLog.size() < CXmlDocument::ResultLogLimit) doc_.resultLog += node.report;
                    break;
                default: break;
            }
        }
        if (Depth() > 0) {
            MarkIllFormed();
            CloseUnendedDownTo(0, int32_t(doc_.text.size()));
        }
        return doc_.nextFreeId > 1 ? 1 : 0;  // records are numbered from 1 in each parse
    }

private:
    int32_t Depth() const { return depth_; }
    void PushOpen(const OpenName& name) {
        open_.push_back(name);
        ++depth_;
    }
    void PopOpen(int32_t keepDepth) {
        open_.resize(size_t(keepDepth) + 1);
        depth_ = keepDepth;
    }
    ElementRecord& Rec(ElementId id) { return index_.RecordAt(id); }
    void MarkIllFormed() { Rec(0).Mark(ElementRecord::IllFormed); }
    std::string NameAt(const OpenName& name) const {
        return doc_.text.substr(size_t(name.offset), size_t(name.length));
    }

    void StartElement(const MarkupNode& node) {
        if (node.length > ElementRecord::MaxStartTagLength || Depth() > ElementRecord::MaxLevel) {
            MarkIllFormed();
            CXmlDocument::LogResult(doc_.resultLog,
                                    node.length > ElementRecord::MaxStartTagLength ? "start_tag_too_long"
                                                                                   : "nesting_too_deep",
                                    nullptr, 0, node.offset, -1);
            return;
        }
        if (doc_.nextFreeId == index_.size) index_.Grow(index_.size + index_.size / 2);
        const ElementId id = doc_.nextFreeId++;

        // Every field is written: records are reused from earlier parses.
        ElementRecord& record = Rec(id);
        record.start = node.offset;
        record.tagLengths = uint32_t(node.length);  // no end tag yet; the length fits (checked above)
        record.levelFlags = uint32_t(Depth());      // fits (checked above)
        record.parent = openElement_;
        record.firstChild = 0;
        record.nextSibling = 0;
        ElementRecord& parent = Rec(openElement_);
        if (parent.firstChild == 0) {
            parent.firstChild = id;
            record.prevSibling = id;
            record.Mark(ElementRecord::FirstChild);
        } else {
            ElementRecord& first = Rec(parent.firstChild);
            const ElementId last = first.prevSibling;
            Rec(last).nextSibling = id;
            record.prevSibling = last;
            first.prevSibling = id;
        }
        if (node.nodeFlags & EmptyElement) {
            record.length = node.length;
            return;
        }
        PushOpen({scanner_.tokenStart, scanner_.TokenLength()});
        openElement_ = id;
    }

    // At a '<': an end tag that repeats the innermost open name exactly,
    // "</name>", closes that element. The tokenizer would read the same name
    // there and the matching would take the innermost element first, so this
    // only saves the reading.
    bool ClosesInnermost() {
        const char* text = scanner_.text;
        const char* tag = text + scanner_.pos;
        if (tag[1] != '/' || depth_ == 0 || ignoreCase_) return false;
        const OpenName& open = open_.back();
        const char* name = text + open.offset;
        for (int32_t i = 0; i < open.length; ++i)
            if (tag[2 + i] != name[i]) return false;  // stops at the text's NUL too
        const int32_t length = open.length + 3;
        if (tag[length - 1] != '>' || length > ElementRecord::MaxEndTagLength) return false;
        ElementRecord& closed = Rec(openElement_);
        closed.length = scanner_.pos + length - closed.start;
        closed.SetEndTagLength(length);
        openElement_ = closed.parent;
        PopOpen(depth_ - 1);
        scanner_.pos += length;
        return true;
    }

    void EndElement(const MarkupNode& node) {
        const char* endName = doc_.text.c_str() + scanner_.tokenStart;
        const int32_t endLength = scanner_.TokenLength();
        int32_t match = 0;
        for (int32_t k = Depth(); k > 0; --k) {
            const OpenName& open = open_[size_t(k)];
            if (endLength > open.length) continue;
            const char* openName = doc_.text.c_str() + open.offset;
            if (CompareNames(openName, endName, endLength, ignoreCase_) != 0) continue;
            if (endLength < open.length && !IsNameMatchTerminator(openName[endLength])) continue;
            match = k;
            break;
        }
        if (match == 0) {
            MarkIllFormed();
            CXmlDocument::LogResult(doc_.resultLog, "lone_end_tag", scanner_.TokenText().c_str(), 0,
                                    node.offset, -1);
            return;
        }
        if (node.length > ElementRecord::MaxEndTagLength) {
            MarkIllFormed();
            CXmlDocument::LogResult(doc_.resultLog, "end_tag_too_long", nullptr, 0, node.offset, -1);
            return;
        }
        if (match < Depth()) {
            MarkIllFormed();
            CloseUnendedDownTo(match, node.offset + 1);
        }
        ElementRecord& closed = Rec(openElement_);
        closed.length = node.offset + node.length - closed.start;
        closed.SetEndTagLength(node.length);
        openElement_ = closed.parent;
        PopOpen(depth_ - 1);
    }

    // Closes every open element deeper than `keepDepth` as unended, the
    // innermost first as far as the reports go. Each such element U covers
    // only its start tag, and its children become its following siblings;
    // as the outer ones are closed too, all of them end up, in document
    // order, as children of the outermost closed element's parent, one or
    // more levels up. They are moved there in one step, so a deep run of
    // unclosed elements costs time in proportion to the elements moved, not
    // to that times the depth.
    void CloseUnendedDownTo(int32_t keepDepth, int32_t endPosition) {
        const int32_t closing = Depth() - keepDepth;
        chain_.resize(size_t(closing));
        ElementId u = openElement_;
        for (int32_t k = closing - 1; k >= 0; --k) {  // chain_[0] is the outermost
            chain_[size_t(k)] = u;
            u = Rec(u).parent;
        }
        const ElementId target = u;  // the parent of the outermost closed element
        for (int32_t k = closing - 1; k >= 0; --k) {
            const ElementRecord& closed = Rec(chain_[size_t(k)]);
            CXmlDocument::LogResult(doc_.resultLog, "unended_start_tag",
                                    NameAt(open_[size_t(keepDepth + 1 + k)]).c_str(), 0, closed.start, endPosition);
        }
        ElementId last = chain_[0];
        for (int32_t k = 0; k < closing; ++k) {
            const ElementId unended = chain_[size_t(k)];
            ElementRecord& record = Rec(unended);
            record.SetEndTagLength(0);
            record.Mark(ElementRecord::Unended);
            record.length = record.StartTagLength();
            record.SetLevel(record.Level() - k);  // its children are moved below
            last = unended;
            const ElementId first = record.firstChild;
            if (first == 0) continue;
            record.firstChild = 0;
            record.nextSibling = first;
            ElementRecord& head = Rec(first);
            head.Unmark(ElementRecord::FirstChild);
            head.prevSibling = unended;
            // The next closed element is the last child here; it is moved
            // on its own turn.
            const ElementId next = k + 1 < closing ? chain_[size_t(k + 1)] : 0;
            for (ElementId c = first; c != 0 && c != next; c = Rec(c).nextSibling) {
                Rec(c).parent = target;
                Lift(c, k + 1);
                last = c;
            }
            if (next != 0) Rec(next).parent = target;
        }
        Rec(Rec(target).firstChild).prevSibling = last;
        PopOpen(keepDepth);
        openElement_ = target;
    }

    // `levels` fewer levels for an element and its descendants.
    void Lift(ElementId top, int32_t levels) {
        ElementRecord& t = Rec(top);
        t.SetLevel(t.Level() - levels);
        ElementId c = t.firstChild;
        while (c != 0) {
            ElementRecord& r = Rec(c);
            r.SetLevel(r.Level() - levels);
            if (r.firstChild) {
                c = r.firstChild;
                continue;
            }
            while (c != top && Rec(c).nextSibling == 0) c = Rec(c).parent;
            if (c == top) break;
            c = Rec(c).nextSibling;
        }
    }

    CXmlDocument& doc_;
    ElementIndex& index_;
    MarkupScanner& scanner_;
    const bool ignoreCase_;
    std::vector<OpenName> open_;  // entry k: the open element at depth k
    int32_t depth_ = 0;           // open elements; open_ holds one entry more
    std::vector<ElementId> chain_;  // elements being closed as unended, outermost first
    ElementId openElement_ = 0;
};

}  // namespace

ElementId CXmlDocument::ParseElements(MarkupScanner& scanner) { return ElementBuilder(*this, scanner).Run(); }

bool CXmlDocument::Parse() {
    parentId = currentId = childId = 0;
    nodeKind = nodeOffset = nodeLength = 0;
    nextFreeId = 1;
    const size_t textLength = text.size();
    // Offsets are 32-bit: a longer text is not indexed at all.
    const bool tooLarge = textLength > size_t(INT32_MAX);
    const int32_t wanted = tooLarge ? 8 : int32_t(textLength / 64 + 8);
    // One growth step at most; later records come from growth while parsing.
    if (index->size < wanted) index->Grow(wanted);
    ElementRecord& document = index->RecordAt(0);
    document = ElementRecord{};
    if (tooLarge) {
        document.Mark(ElementRecord::IllFormed);
        LogResult(resultLog, "document_too_large", nullptr, 0, -1, -1);
    } else if (textLength != 0) {
        MarkupScanner scanner(text.c_str(), 0, flags);
        const ElementId root = ParseElements(scanner);
        ElementRecord& record0 = index->RecordAt(0);
        record0.length = int32_t(textLength);
        if (root > 0) {
            record0.firstChild = root;
            if (index->RecordAt(root).nextSibling != 0) LogResult(resultLog, "root_has_sibling", nullptr, 0, -1, -1);
        } else {
            LogResult(resultLog, "no_root_element", nullptr, 0, -1, -1);
        }
    }
    parentId = currentId = childId = 0;
    nodeKind = nodeOffset = nodeLength = 0;
    return IsWellFormed();
}

bool CXmlDocument::IsWellFormed() const {
    if (flags & FileWrite) return true;
    const bool hasRecords = index->size > 0;
    const ElementRecord* record0 = hasRecords ? &index->RecordAt(0) : nullptr;
    if (flags & FileRead) return !(record0 && record0->Has(ElementRecord::IllFormed));
    if (!record0 || record0->Has(ElementRecord::IllFormed) || record0->firstChild == 0) return false;
    return index->RecordAt(record0->firstChild).nextSibling == 0;
}
