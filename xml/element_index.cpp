#include "xml/element_index.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A segment of `records` records holding the records of `old` (null: none).
// Records are plain words, so the allocator may move them without copying
// one by one, or grow the block in place.
ElementRecord* Resize(ElementRecord* old, int32_t records) {
    void* block = std::realloc(old, sizeof(ElementRecord) * size_t(records));
    if (!block) throw std::bad_alloc();
    return static_cast<ElementRecord*>(block);
}

}  // namespace

void ElementIndex::Grow(int32_t requested) {
    if (requested <= size) return;
    const int32_t lastSegment = size > 0 ? (size - 1) >> 16 : 0;
    int32_t newSegment = (requested - 1) >> 16;
    // At most one new segment per call; full segments are never moved.
    if (newSegment > lastSegment + 1) {
        newSegment = lastSegment + 1;
        const int64_t wanted = int64_t(lastSegment + 2) * SegmentRecords;
        requested = wanted > INT32_MAX ? INT32_MAX : int32_t(wanted);
    }
    if (segmentCapacity <= newSegment) {
        const int32_t capacity = 2 * newSegment + 4;
        ElementRecord** pointers = new ElementRecord*[capacity]();
        if (size > 0) std::memcpy(pointers, segments, sizeof(ElementRecord*) * (lastSegment + 1));
        delete[] segments;
        segments = pointers;
        segmentCapacity = capacity;
    }
    const int32_t kept = size - lastSegment * SegmentRecords;  // records in the last segment
    if (newSegment > lastSegment && kept < SegmentRecords) {
        // The old last segment becomes full before a new one follows it.
        segments[lastSegment] = Resize(kept > 0 ? segments[lastSegment] : nullptr, SegmentRecords);
    }
    const int32_t records = requested - newSegment * SegmentRecords;
    segments[newSegment] = Resize(newSegment == lastSegment && kept > 0 ? segments[lastSegment] : nullptr, records);
    size = requested;
}

void ElementIndex::Release() {
    if (segments) {
        const int32_t used = size > 0 ? ((size - 1) >> 16) + 1 : 0;
        for (int32_t i = 0; i < used; ++i) std::free(segments[i]);
        delete[] segments;
    }
    segments = nullptr;
    size = 0;
    segmentCapacity = 0;
}
