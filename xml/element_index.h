// The element tree of a document: fixed records of eight 32-bit words, kept in
// segments of 65536 records and addressed by number.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>

// Segment number in the high 16 bits, slot in the low 16 bits; 0 is the
// document record.
using ElementId = int32_t;

struct ElementRecord {
    // Bits of the flag word (word 4), beside the level in its low 16 bits.
    static constexpr uint32_t FirstChild = 0x80000;  // heads its parent's child list
    static constexpr uint32_t Unended = 0x100000;    // has no end tag
    static constexpr uint32_t IllFormed = 0x800000;  // record 0 only: the parse met an error
    // The document's own: the start still has to move by the document's
    // pending shift. Records read through the document never carry it.
    static constexpr uint32_t ShiftPending = 0x40000;

    // Largest values the packed fields can hold.
    static constexpr int32_t MaxStartTagLength = (1 << 22) - 1;
    static constexpr int32_t MaxEndTagLength = (1 << 10) - 1;
    static constexpr int32_t MaxLevel = 0xFFFF;

    int32_t start;          // offset of the '<' of the start tag
    int32_t length;         // bytes from start to the end of the element
    uint32_t tagLengths;    // startTagLength (low 22 bits), endTagLength (high 10 bits)
    uint32_t levelFlags;    // level (low 16 bits) and the flag bits above
    ElementId parent;       // 0 for top-level elements
    ElementId firstChild;   // 0 if none
    ElementId nextSibling;  // 0 for the last child
    ElementId prevSibling;  // for the first child: the last child

    int32_t StartTagLength() const { return int32_t(tagLengths & 0x3FFFFF); }
    int32_t EndTagLength() const { return int32_t(tagLengths >> 22); }
    int32_t Level() const { return int32_t(levelFlags & 0xFFFF); }
    bool Has(uint32_t flag) const { return (levelFlags & flag) != 0; }
    uint32_t Marks() const { return levelFlags & ~0xFFFFu; }

    // Callers check the limits above first; these never let a value spill
    // into the neighbouring field.
    void SetStartTagLength(int32_t value) {
        tagLengths = (tagLengths & ~0x3FFFFFu) | (uint32_t(value) & 0x3FFFFF);
    }
    void SetEndTagLength(int32_t value) {
        tagLengths = (tagLengths & 0x3FFFFFu) | ((uint32_t(value) & 0x3FF) << 22);
    }
    void SetLevel(int32_t value) { levelFlags = (levelFlags & ~0xFFFFu) | (uint32_t(value) & 0xFFFF); }
    void Mark(uint32_t flag) { levelFlags |= flag; }
    void Unmark(uint32_t flag) { levelFlags &= ~flag; }
};
static_assert(sizeof(ElementRecord) == 32, "an element record is eight 32-bit words");
static_assert(std::is_trivially_copyable<ElementRecord>::value, "segments are moved as plain memory");

class ElementIndex {
public:
    static constexpr int32_t SegmentRecords = 65536;

    ElementIndex() = default;
    ~ElementIndex() { Release(); }
    ElementIndex(const ElementIndex&) = delete;
    ElementIndex& operator=(const ElementIndex&) = delete;

    // Ids come from records, the navigation members, or were checked against
    // the document's nextFreeId where they came in; here they are asserted.
    ElementRecord& RecordAt(ElementId id) {
        assert(id >= 0 && id < size);
        return segments[id >> 16][id & 0xFFFF];
    }
    const ElementRecord& RecordAt(ElementId id) const {
        assert(id >= 0 && id < size);
        return segments[id >> 16][id & 0xFFFF];
    }

    // Enlarges the index towards `requested` records (callers pass more than
    // size), by at most one segment per call. New records are not initialised.
    void Grow(int32_t requested);
    // Frees every segment and the pointer array; all fields become 0.
    void Release();

    ElementRecord** segments = nullptr;  // pointers to the segments
    int32_t size = 0;                     // records allocated in all segments
    int32_t segmentCapacity = 0;          // entries of the segments array
};
