// Parse: one pass over the text, building the element records and repairing
// a broken structure instead of stopping. The loop reads the common markup
// itself (plain start and end tags, the bodies of comments, processing
// instructions and CDATA sections) and hands the rest to the tokenizer's node
// reader, which reads it the same way.
//
// Elements that do not fit the record are not made into elements. A start
// tag of 4,194,304 bytes or more, or one that would nest 65,536 levels deep,
// is passed over like malformed markup and reported as "start_tag_too_long"
// or "nesting_too_deep"; an end tag of 1,024 bytes or more closes nothing
// and is reported as "end_tag_too_long". Each sets IllFormed, so the result
// says the document is not well formed, and every record stays exact.
#include <cstdint>
#include <cstring>
#include <vector>

#include "xml/markup_reader.h"
#include "xml/xml_document.h"

// The loop's steps are inlined into it so that its cursor stays in registers.
#if defined(__GNUC__)
#define LOOP_STEP inline __attribute__((always_inline))
#else
#define LOOP_STEP inline
#endif

namespace {

// An open element: where its name lies in the text (the text does not
// change during a parse, so the name needs no copy), and its record.
struct OpenElement {
    int32_t nameOffset;
    int32_t nameLength;
    ElementId id;
    ElementRecord* record;
    // When the start tag is "<name>" with a name of up to seven bytes, the
    // low bytes of a little-endian word that hold the name and its '>': the
    // word at the name then equals the end tag's there. Otherwise 0, as for
    // the document's entry and when names are matched ignoring case.
    uint64_t endTagMask;
};

// What the parse changes as it goes. The loop keeps a local copy, which the
// compiler can hold in registers (the records it writes are 32-bit words,
// like most of these fields); around the steps it takes out of line the copy
// is stored in the builder and read back.
struct Cursor {
    OpenElement* top;           // the innermost open element, or the document's entry
    OpenElement* lastEntry;     // the last entry there is room for
    int32_t depth;              // open elements
    ElementId nextId;           // the next new record's number
    ElementRecord* nextRecord;  // its record while below recordsEnd
    ElementRecord* recordsEnd;  // behind the allocated records of nextRecord's segment
};

// EndTagMask by name length: the name's bytes and the '>' behind them.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr uint64_t EndTagMasks[8] = {0,
                                      0xFFFFull,
                                      0xFFFFFFull,
                                      0xFFFFFFFFull,
                                      0xFFFFFFFFFFull,
                                      0xFFFFFFFFFFFFull,
                                      0xFFFFFFFFFFFFFFull,
                                      0xFFFFFFFFFFFFFFFFull};
#else
constexpr uint64_t EndTagMasks[8] = {};
#endif
constexpr uint64_t NoEndTagMasks[8] = {};

class ElementBuilder {
public:
    // Records from `nextId` on are written; `report` receives the issues.
    ElementBuilder(ElementIndex& index, int32_t textLength, ElementId nextId, resultlog::ParseReport& report,
                   MarkupScanner& scanner)
        : report_(report),
          index_(index),
          scanner_(scanner),
          text_(scanner.text),
          textLength_(textLength),
          textEnd_(text_ + textLength_),
          leadBytes_(scanner.leadBytes),
          stops_(*scanner.stops),
          ignoreCase_((scanner.flags & IgnoreNameCase) != 0),
          endTagMasks_(ignoreCase_ ? NoEndTagMasks : EndTagMasks),
          open_(16) {
        ElementRecord* record0 = &Rec(0);
        open_[0] = {0, 0, 0, record0, 0};  // the document; never matched by an end tag
        cursor_ = {open_.data(), &open_.back(), 0, nextId, nullptr, nullptr};
    }

    // Character data between the markup builds nothing and is passed over.
    // Elements, end tags and the bodies of comments, processing instructions
    // and CDATA sections are read here; whatever else the markup holds, and
    // every construct the text ends inside, goes to the node reader.
    // Returns the first top-level element (0: none); `nextId` becomes the
    // next free record's number.
    ElementId Run(ElementId& nextId) {
        MarkupNode node;
        markupreader::NodeReader reader(scanner_, node);
        Cursor c = cursor_;
        const char* p = text_ + scanner_.pos;
        for (;;) {
            if (*p != '<') {  // markup often follows markup
                p = scanstops::SkipToText(stops_, p);
                if (*p != '<') {
                    if (*p == '\0') break;
                    p += ansichars::CharacterLength(p, leadBytes_);
                    continue;
                }
            }
            const markupreader::Opening opening = markupreader::OpeningAt(p, false);
            const char* body = p + opening.length;
            NodeKind kind;
            switch (opening.construct) {
                case markupreader::Construct::StartTag: {
                    const char* nameEnd = markupreader::NameEnd(stops_, leadBytes_, body);
                    if (c.nextRecord == c.recordsEnd || c.top == c.lastEntry) {
                        cursor_ = c;
                        MakeRoom(Offset(p));
                        c = cursor_;
                    }
                    if (OpensPlainTag(c, p, nameEnd)) continue;
                    const char* attributesFrom = nameEnd;
                    if (*nameEnd == ' ' && OpensTagWithQuotedAttributes(c, p, nameEnd, attributesFrom)) continue;
                    kind = reader.ReadStartTag(Offset(p), Offset(nameEnd), Offset(attributesFrom));
                    if (kind != NodeElement) break;  // an error
                    if (FitsRecord(c, node)) {
                        AddElement(c, node.offset, node.length, (node.nodeFlags & EmptyElement) != 0,
                                   scanner_.tokenStart, scanner_.TokenLength(), 0);
                    }
                    p = text_ + scanner_.pos;
                    continue;
                }
                case markupreader::Construct::EndTag:
                    if (ClosesInnermost(c, p)) continue;
                    kind = ReadNodeAt(p, node);
                    break;
                case markupreader::Construct::ProcessingInstruction:
                    if (markupreader::PassDelimitedBody(stops_, leadBytes_, text_, body, '?', 1)) {
                        p = body;
                        continue;
                    }
                    kind = ReadNodeAt(p, node);
                    break;
                case markupreader::Construct::Comment:
                case markupreader::Construct::CData: {
                    const char mark = opening.construct == markupreader::Construct::Comment ? '-' : ']';
                    if (markupreader::PassDelimitedBody(stops_, leadBytes_, text_, body, mark, 2)) {
                        p = body;
                        continue;
                    }
                    kind = ReadNodeAt(p, node);
                    break;
                }
                default:
                    kind = ReadNodeAt(p, node);
                    break;
            }
            switch (kind) {
                case NodeEndTag:
                    cursor_ = c;
                    EndElement(node);
                    c = cursor_;
                    break;
                case NodeError:
                    MarkIllFormed();
                    report_.AddGroup(node.issues);
                    break;
                default: break;
            }
            p = text_ + scanner_.pos;
        }
        cursor_ = c;
        if (cursor_.depth > 0) {
            MarkIllFormed();
            CloseUnendedDownTo(0, textLength_);
        }
        nextId = cursor_.nextId;
        return cursor_.nextId > 1 ? 1 : 0;  // records are numbered from 1 in each parse
    }

private:
    ElementRecord& Rec(ElementId id) { return index_.RecordAt(id); }
    int32_t Offset(const char* at) const { return int32_t(at - text_); }
    void MarkIllFormed() { Rec(0).Mark(ElementRecord::IllFormed); }
    std::string NameAt(const OpenElement& open) const {
        return std::string(text_ + open.nameOffset, size_t(open.nameLength));
    }

    // Any markup at `at`, read out of line: the parse needs the node reader's
    // start-tag path inline only once.
    NodeKind ReadNodeAt(const char* at, MarkupNode& node) {
        scanner_.pos = Offset(at);
        return scanner_.ReadNode(node);
    }

    static bool StartTagFits(const Cursor& c, int32_t length) {
        return length <= ElementRecord::MaxStartTagLength && c.depth <= ElementRecord::MaxLevel;
    }

    // "<name>" or "<name/>" at `at`, its name ending at `nameEnd`, within
    // the record's limits: recorded without the node reader.
    LOOP_STEP bool OpensPlainTag(Cursor& c, const char*& at, const char* nameEnd) {
        const bool empty = *nameEnd == '/';
        const char* close = nameEnd + (empty ? 1 : 0);
        if (*close != '>') return false;
        const int32_t length = int32_t(close + 1 - at);
        if (!StartTagFits(c, length)) return false;  // reported on the node reader's path
        const int32_t start = Offset(at);
        const int32_t nameLength = int32_t(nameEnd - at) - 1;
        AddElement(c, start, length, empty, start + 1, nameLength, EndTagMask(nameLength));
        at = close + 1;
        return true;
    }

    // A start tag whose attributes are each one space, a name and a double-
    // quoted value ('<a x="1" y="2">', '<a x="1"/>', '<a x="1" />'), within
    // the record's limits: recorded without the node reader. The runs are
    // passed with the same stop sets the reader uses, and anything else (a
    // lead byte, other whitespace, an unquoted or single-quoted value) goes
    // to the reader, which reads on from `attributesFrom`, behind the
    // attributes passed here.
    LOOP_STEP bool OpensTagWithQuotedAttributes(Cursor& c, const char*& at, const char* nameEnd,
                                                const char*& attributesFrom) {
        const char* q = nameEnd;
        bool empty;
        for (;; attributesFrom = q) {
            if (*q != ' ') {
                empty = *q == '/';
                if (!(empty ? q[1] == '>' : *q == '>')) return false;
                break;
            }
            ++q;
            if (*q == '>' || (*q == '/' && q[1] == '>')) {
                empty = *q == '/';
                break;
            }
            q = scanstops::SkipTo(stops_, scanstops::Attributes, q);
            if (*q != '=' || q[1] != '"') return false;
            q = scanstops::SkipTo(stops_, scanstops::DoubleQuoted, q + 2);
            if (*q != '"') return false;
            ++q;
        }
        const char* close = q + (empty ? 1 : 0);
        const int32_t length = int32_t(close + 1 - at);
        if (!StartTagFits(c, length)) return false;
        const int32_t start = Offset(at);
        AddElement(c, start, length, empty, start + 1, int32_t(nameEnd - at) - 1, 0);
        at = close + 1;
        return true;
    }

    // A start tag the record cannot hold, or one nested too deep, is
    // reported and makes no element.
    bool FitsRecord(const Cursor& c, const MarkupNode& node) {
        if (StartTagFits(c, node.length)) return true;
        MarkIllFormed();
        report_.Add({node.length > ElementRecord::MaxStartTagLength ? ParseProblem::StartTagTooLong
                                                                    : ParseProblem::NestingTooDeep,
                     node.offset});
        return false;
    }

    // Records the element whose start tag of `length` bytes is at `start`
    // (both within the record's limits) as the last child of the open
    // element, and opens it unless it is empty. MakeRoom has made room for it.
    LOOP_STEP void AddElement(Cursor& c, int32_t start, int32_t length, bool empty, int32_t nameOffset,
                              int32_t nameLength, uint64_t endTagMask) {
        const ElementId id = c.nextId++;
        ElementRecord& record = *c.nextRecord++;
        ElementRecord& parent = *c.top->record;
        // Every field is written: records are reused from earlier parses.
        record.start = start;
        record.length = length;  // the whole element while it is empty or open
        record.tagLengths = uint32_t(length);  // no end tag yet
        record.parent = c.top->id;
        record.firstChild = 0;
        record.nextSibling = 0;
        if (parent.firstChild == 0) {
            parent.firstChild = id;
            record.levelFlags = uint32_t(c.depth) | ElementRecord::FirstChild;
            record.prevSibling = id;
        } else {
            record.levelFlags = uint32_t(c.depth);
            ElementRecord& first = Rec(parent.firstChild);
            const ElementId last = first.prevSibling;
            Rec(last).nextSibling = id;
            record.prevSibling = last;
            first.prevSibling = id;
        }
        if (empty) return;
        *++c.top = {nameOffset, nameLength, id, &record, endTagMask};
        ++c.depth;
    }

    // Room for one more record and one more open element, for a start tag
    // at `at`.
    void MakeRoom(int32_t at) {
        if (cursor_.nextRecord == cursor_.recordsEnd) MoreRecords(at);
        if (cursor_.top == cursor_.lastEntry) {
            open_.resize(open_.size() * 2);
            cursor_.top = &open_[size_t(cursor_.depth)];
            cursor_.lastEntry = &open_.back();
        }
    }

    // Makes the records from the next new one on that lie in one segment
    // available, growing the index when all are in use.
    void MoreRecords(int32_t at) {
        const ElementId next = cursor_.nextId;
        if (next == index_.size) GrowIndex(at);
        cursor_.nextRecord = &Rec(next);
        const int32_t inSegment = ElementIndex::SegmentRecords - (next & 0xFFFF);
        const int32_t allocated = index_.size - next;
        cursor_.recordsEnd = cursor_.nextRecord + (allocated < inSegment ? allocated : inSegment);
    }

    // More records, for the elements of the text behind `at` as well if it
    // holds them as densely as the text before it: a document of many small
    // elements then needs few growth steps, and few copies of its records.
    void GrowIndex(int32_t at) {
        const int64_t size = index_.size;
        const int64_t remaining = textLength_ - at;
        const int64_t projected = size + remaining * size / (at > 0 ? at : 1) / 8 * 9;
        const int64_t mostPossible = size + remaining / 3 + 1;  // every element takes three bytes or more
        int64_t requested = projected > size + size / 2 ? projected : size + size / 2;
        if (requested > mostPossible) requested = mostPossible;
        index_.Grow(int32_t(requested > INT32_MAX ? INT32_MAX : requested));
        // The last segment may have moved: find the open elements' records again.
        for (int32_t k = 0; k <= cursor_.depth; ++k) open_[size_t(k)].record = &Rec(open_[size_t(k)].id);
    }

    // The endTagMask of "<name>" with a name of `nameLength` bytes.
    uint64_t EndTagMask(int32_t nameLength) const {
        return uint32_t(nameLength) < 8 ? endTagMasks_[nameLength] : 0;
    }

    // At "</": an end tag that repeats the innermost open name exactly,
    // "</name>", closes that element. The tokenizer would read the same name
    // there and the matching would take the innermost element first, so
    // this only saves the reading.
    LOOP_STEP bool ClosesInnermost(Cursor& c, const char*& at) {
        const OpenElement& open = *c.top;
        const char* tag = at + 2;
        const char* name = text_ + open.nameOffset;
        if (open.endTagMask != 0 && textEnd_ - tag >= 8) {
            // Eight bytes lie at the (earlier) name as well.
            uint64_t tagWord, nameWord;
            std::memcpy(&tagWord, tag, 8);
            std::memcpy(&nameWord, name, 8);
            if (((tagWord ^ nameWord) & open.endTagMask) != 0) return false;
        } else {
            if (c.depth == 0 || ignoreCase_ || open.nameLength + 3 > ElementRecord::MaxEndTagLength) return false;
            for (int32_t i = 0; i < open.nameLength; ++i)
                if (tag[i] != name[i]) return false;  // stops at the text's NUL too
            if (tag[open.nameLength] != '>') return false;
        }
        const int32_t length = open.nameLength + 3;
        at += length;
        CloseInnermost(c, Offset(at), length);
        return true;
    }

    // The innermost open element ends at `end` with an end tag of `length` bytes.
    LOOP_STEP static void CloseInnermost(Cursor& c, int32_t end, int32_t length) {
        ElementRecord& closed = *c.top->record;
        closed.length = end - closed.start;
        closed.tagLengths |= uint32_t(length) << 22;  // the end tag's length was 0 and fits
        --c.top;
        --c.depth;
    }

    void EndElement(const MarkupNode& node) {
        const char* endName = text_ + scanner_.tokenStart;
        const int32_t endLength = scanner_.TokenLength();
        int32_t match = 0;
        for (int32_t k = cursor_.depth; k > 0; --k) {
            const OpenElement& open = open_[size_t(k)];
            if (endLength > open.nameLength) continue;
            const char* openName = text_ + open.nameOffset;
            if (CompareNames(openName, endName, endLength, ignoreCase_) != 0) continue;
            if (endLength < open.nameLength && !IsNameMatchTerminator(openName[endLength])) continue;
            match = k;
            break;
        }
        if (match == 0) {
            MarkIllFormed();
            if (report_.HasRoom()) report_.Add({ParseProblem::LoneEndTag, node.offset, -1, scanner_.TokenText()});
            return;
        }
        if (node.length > ElementRecord::MaxEndTagLength) {
            MarkIllFormed();
            report_.Add({ParseProblem::EndTagTooLong, node.offset});
            return;
        }
        if (match < cursor_.depth) {
            MarkIllFormed();
            CloseUnendedDownTo(match, node.offset + 1);
        }
        CloseInnermost(cursor_, node.offset + node.length, node.length);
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
        const int32_t closing = cursor_.depth - keepDepth;
        chain_.resize(size_t(closing));
        ElementId u = cursor_.top->id;
        for (int32_t k = closing - 1; k >= 0; --k) {  // chain_[0] is the outermost
            chain_[size_t(k)] = u;
            u = Rec(u).parent;
        }
        const ElementId target = u;  // the parent of the outermost closed element
        for (int32_t k = closing - 1; k >= 0 && report_.HasRoom(); --k) {
            const ElementRecord& closed = Rec(chain_[size_t(k)]);
            report_.Add({ParseProblem::UnendedStartTag, closed.start, endPosition,
                         NameAt(open_[size_t(keepDepth + 1 + k)])});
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
        cursor_.depth = keepDepth;
        cursor_.top = &open_[size_t(keepDepth)];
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

    resultlog::ParseReport& report_;
    ElementIndex& index_;
    MarkupScanner& scanner_;
    const char* const text_;
    const int32_t textLength_;
    const char* const textEnd_;  // the text's NUL
    const bool* const leadBytes_;
    const scanstops::StopTable& stops_;
    const bool ignoreCase_;
    const uint64_t* const endTagMasks_;  // by name length up to 7: EndTagMask
    std::vector<OpenElement> open_;  // the cursor's open entries
    Cursor cursor_;                  // the state while a step runs out of line
    std::vector<ElementId> chain_;   // elements being closed as unended, outermost first
};

}  // namespace

ElementId CXmlDocument::ParseElements(MarkupScanner& scanner, resultlog::ParseReport& report) {
    return ElementBuilder(*index, int32_t(text.Size()), nextFreeId, report, scanner).Run(nextFreeId);
}

bool CXmlDocument::Parse() {
    Rewind();
    nextFreeId = 1;
    ForgetShifts();
    const std::string_view whole = text.Whole();
    const size_t textLength = whole.size();
    // Offsets are 32-bit: a longer text is not indexed at all.
    const bool tooLarge = textLength > size_t(INT32_MAX);
    const int32_t wanted = tooLarge ? 8 : int32_t(textLength / 64 + 8);
    // One growth step at most; later records come from growth while parsing.
    if (index->size < wanted) index->Grow(wanted);
    ElementRecord& document = index->RecordAt(0);
    document = ElementRecord{};
    resultlog::ParseReport report;
    if (tooLarge) {
        document.Mark(ElementRecord::IllFormed);
        report.Add({ParseProblem::DocumentTooLarge});
    } else if (textLength != 0) {
        MarkupScanner scanner(whole.data(), 0, flags);
        const ElementId root = ParseElements(scanner, report);
        ElementRecord& record0 = index->RecordAt(0);
        record0.length = int32_t(textLength);
        if (root > 0) {
            record0.firstChild = root;
            if (index->RecordAt(root).nextSibling != 0) report.Add({ParseProblem::RootHasSibling});
        } else {
            report.Add({ParseProblem::NoRootElement});
        }
    }
    report.AppendTo(resultLog);  // the log is written once, here
    Rewind();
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
