// CXmlDocument: one XML document held as a single text plus an index of its
// elements and a navigation position. It parses with detailed reports, reads
// element by element, edits in place keeping the index exact, and keeps a
// result log of what its parses and file reads found.
//
// An edit costs in proportion to its own size: the text keeps a gap where it
// was last edited, and the records behind the last edit carry their shift as
// one pending amount (see Record). A const call changes nothing, not even
// the gap: after any run of edits, any number of threads may make const
// calls on one document at once, as long as no thread makes a non-const one.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

#include "xml/document_flags.h"
#include "xml/element_index.h"
#include "xml/gap_text.h"
#include "xml/markup_scanner.h"

// Text escaping flags; the insertion flags below hand them on unchanged.
constexpr uint32_t EscapeKeepReferences = 0x8;  // well-formed references stay as written
constexpr uint32_t EscapeQuotes = 0x100;        // quotes escaped too (attribute values)

// Insertion flags of AddElement.
constexpr uint32_t InsertCData = 0x1;             // content packed into CDATA sections
constexpr uint32_t InsertCompact = 0x2;           // no line breaks, no whitespace skipped
constexpr uint32_t InsertSpaceBeforeSlash = 0x4;  // "<name />" instead of "<name/>"
constexpr uint32_t InsertStartTagOnly = 0x10;     // "<name>" alone, marked Unended
constexpr uint32_t InsertBefore = 0x2000;         // before the reference sibling
constexpr uint32_t InsertAsChild = 0x4000;        // under the current element

// LogResult flags.
constexpr uint32_t LogCount = 0x1;     // number attribute "count"
constexpr uint32_t LogType = 0x2;      // text attribute "type"
constexpr uint32_t LogNumber = 0x4;    // number attribute "n"
constexpr uint32_t LogEncoding = 0x8;  // text attribute "encoding"
constexpr uint32_t LogLength = 0x10;   // number attribute "length"
constexpr uint32_t LogUpdate = 0x20;   // update the first entry of the name
constexpr uint32_t LogMessage = 0x40;  // text attribute "msg"

// Escapes "<", "&", ">" (and quotes with EscapeQuotes) as entity references;
// reads only EscapeKeepReferences and EscapeQuotes from `flags`.
std::string EscapeText(const char* text, uint32_t flags);
// One or more CDATA sections whose contents together equal `text`.
std::string WrapCData(const char* text);

class CXmlDocument {
public:
    CXmlDocument();
    explicit CXmlDocument(const char* documentText);
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Replaces the text (null: empty, and the index is released) and parses
    // it. Refused while a file mode is set. Returns IsWellFormed.
    bool SetDocumentText(const char* documentText);
    bool IsWellFormed() const;

    // Reads a document file in any supported encoding and parses it.
    bool LoadFromFile(const char* path);

    // The text in the ANSI code page, a copy assembled around the edit gap.
    std::string Text() const { return text.Copy(); }
    const std::string& ResultLog() const { return resultLog; }  // of the last parse or file read
    DocumentFlags Flags() const { return flags; }
    void SetFlags(DocumentFlags documentFlags) { flags = documentFlags; }

    // The element records, numbered 1 to ElementCount(); record 0 is the
    // document. Any other id gives a record of zeros.
    int32_t ElementCount() const { return nextFreeId - 1; }
    ElementRecord Record(ElementId id) const {
        if (!IsRecordId(id)) return ElementRecord{};
        ElementRecord record = index->RecordAt(id);
        if (record.Has(ElementRecord::ShiftPending)) {
            record.start = int32_t(uint32_t(record.start) + pendingShift_);
            record.Unmark(ElementRecord::ShiftPending);
        }
        return record;
    }
    // Bytes the element index holds, records and segment pointers.
    size_t IndexBytes() const;

    // Navigation and element text.
    bool FindElement(const char* name);
    void EnterElement();
    void LeaveElement();
    void Rewind();  // back before the first top-level element
    ElementId CurrentElement() const { return currentId; }
    // The current element has a start tag and no end tag.
    bool CurrentElementIsUnended() const;
    // The text of the current element, or of element `id`: empty for an
    // element with child elements or no content, and for an id outside 1 to
    // ElementCount(). The name likewise.
    std::string GetElementText() const { return GetElementText(currentId); }
    std::string GetElementText(ElementId id) const;
    std::string GetElementName(ElementId id) const;
    static std::string DecodeText(DocumentFlags documentFlags, const char* stretch, int32_t length);

    // Editing. Every edit keeps the index equal to what a parse of the new
    // text would give.
    bool AddElement(const char* name, const char* content, uint32_t insertFlags);
    bool SetAttribute(ElementId id, const char* name, const char* value);
    void SetAttribute(const char* name, int32_t number);

    // Appends an entry to a result log, or updates the first entry of the name.
    // A log of ResultLogLimit bytes or more receives nothing further.
    static constexpr size_t ResultLogLimit = resultlog::Limit;
    static void LogResult(std::string& log, const char* name, const char* value, uint32_t logFlags,
                          int32_t number, int32_t number2);

private:
    friend class XmlDocumentAccess;  // the tests' one way in (tests/core/xml_document_access.h)

    bool IsRecordId(ElementId id) const { return id >= 0 && id < nextFreeId; }
    bool IsElementId(ElementId id) const { return id > 0 && id < nextFreeId; }
    // The start tag of an element as the tokenizer reads it, around the gap.
    TextStretch ReadStartTag(const ElementRecord& element, PaddedText& copy) const {
        return text.Read(size_t(element.start), size_t(element.start) + size_t(element.StartTagLength()), copy);
    }

    // Fills the index from `text`; appends its issues to resultLog.
    bool Parse();
    ElementId ParseElements(MarkupScanner& scanner, resultlog::ParseReport& report);
    // The steps of AddElement (add_element.cpp).
    struct NewElement;
    struct Placement;
    struct TextChange;
    bool BuildNewElement(const char* name, const char* content, uint32_t insertFlags, NewElement& element) const;
    Placement PlaceNewElement(uint32_t insertFlags) const;
    TextChange WriteAroundNewElement(const NewElement& element, Placement& place, bool compact) const;
    bool FitsTheText(const NewElement& element, const Placement& place, const TextChange& change) const;
    bool KeepsWhatFollowsReading(const TextChange& change) const;
    void InsertNewElement(const NewElement& element, const Placement& place, const TextChange& change, bool asChild);
    // The steps every edit takes (edit_text.cpp): the text replacement, the
    // move of the elements behind a change, and linking a new record.
    void ReplaceText(int32_t offset, int32_t count, const std::string& replacement);
    void AdjustOffsets(ElementId id, int32_t delta);
    void LinkElement(ElementId parentElement, ElementId sibling, ElementId added);
    ElementId NextInDocumentOrder(ElementId id) const;
    void ForgetShifts() {
        firstShifted_ = 0;
        pendingShift_ = 0;
    }
    // The record as stored: a start that is still to be shifted is not.
    ElementRecord& EditRecord(ElementId id) {
        assert(IsRecordId(id));
        return index->RecordAt(id);
    }

    GapText text;            // the document, in the ANSI code page
    // The records behind the last edit, from firstShifted_ to the last in
    // document order, are marked ShiftPending: their starts are still to move
    // by pendingShift_ (modulo 2^32, which gives the exact start). 0: none.
    ElementId firstShifted_ = 0;
    uint32_t pendingShift_ = 0;
    std::string resultLog;   // report entries of the last parse or file read
    ElementId parentId = 0;  // parent of the current level; 0: top level
    ElementId currentId = 0; // current element; 0: before the first of the level
    ElementId childId = 0;   // position inside the current element; 0: none
    int32_t nextFreeId = 0;  // records in use; the next new record's number
    int32_t nodeKind = 0;    // 0 none, NodeElement on an element
    int32_t nodeOffset = 0;  // current non-element node (never selected here)
    int32_t nodeLength = 0;
    DocumentFlags flags = 0;
    std::unique_ptr<ElementIndex> index;
};
