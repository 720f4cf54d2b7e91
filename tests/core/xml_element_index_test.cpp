// The document object and its element index: construction, SetDocumentText,
// the growth rules of the index and the record's packed fields.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

// Each setter must replace its own bits and leave its neighbour's alone: two lengths share
// tagLengths, and the level shares levelFlags with the marks.
TEST(ElementRecordFields, PackedFieldsStayApart) {
    ElementRecord r{};
    r.SetStartTagLength(ElementRecord::MaxStartTagLength);
    r.SetEndTagLength(ElementRecord::MaxEndTagLength);
    // Both lengths at their maximum set all 32 bits, so the two fields together fill the word with
    // no spare bit.
    EXPECT_EQ(r.tagLengths, 0xFFFFFFFFu);
    // Going from the maximum down to 5 shows that the setter clears the old bits; merely or-ing
    // the value in would still read as the maximum.
    r.SetStartTagLength(5);
    EXPECT_EQ(r.StartTagLength(), 5);
    EXPECT_EQ(r.EndTagLength(), ElementRecord::MaxEndTagLength);
    r.Mark(ElementRecord::FirstChild | ElementRecord::Unended);
    r.SetLevel(ElementRecord::MaxLevel);
    EXPECT_EQ(r.Level(), 0xFFFF);
    r.SetLevel(7);
    EXPECT_EQ(r.Level(), 7);
    EXPECT_EQ(r.Marks(), ElementRecord::FirstChild | ElementRecord::Unended);
    r.Unmark(ElementRecord::FirstChild);
    EXPECT_EQ(r.levelFlags, ElementRecord::Unended | 7u);
}

TEST(Document, NewDocumentIsEmptyWithEightRecords) {
    CXmlDocument doc;
    EXPECT_EQ(doc.Text(), "");
    EXPECT_EQ(doc.ResultLog(), "");
    // Record 0 belongs to the document itself, so the first free id is 1 although eight records
    // exist.
    EXPECT_EQ(Internals(doc).index.size, 8);
    EXPECT_EQ(Internals(doc).nextFreeId, 1);
    EXPECT_EQ(doc.Flags(), 0u);
    const ElementRecord& r = doc.Record(0);
    // Or-ing the fields gives 0 only if every one of them is 0.
    EXPECT_EQ(r.start | r.length | int32_t(r.tagLengths | r.levelFlags) | r.parent | r.firstChild | r.nextSibling |
                  r.prevSibling,
              0);
    EXPECT_FALSE(doc.SetDocumentText(nullptr));
    EXPECT_EQ(Internals(doc).index.size, 8);
}

// Ids are checked where they come in: every public call that takes one gives
// an empty result for an id outside 1 to ElementCount() (Record: a record of
// zeros, except record 0, the document's) and changes nothing.
TEST(Document, IdsOutsideTheElementsGiveEmptyResults) {
    const char* const text = "<r><a>text</a></r>";
    CXmlDocument doc(text);
    ASSERT_EQ(doc.ElementCount(), 2);
    ASSERT_TRUE(doc.FindElement("r"));
    const ElementRecord zeros{};
    // Id 3 is the first behind the two elements, and SegmentRecords would be slot 0 of a second
    // segment. 18 bytes of text presize eight records, so 3 lies inside the index and must be
    // refused by the element count, not by the index size.
    for (ElementId id : {0, -1, INT32_MIN, 3, ElementIndex::SegmentRecords, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(doc.GetElementName(id), "");
        EXPECT_EQ(doc.GetElementText(id), "");
        EXPECT_FALSE(doc.SetAttribute(id, "k", "v"));
        const ElementRecord record = doc.Record(id);
        if (id != 0) {
            EXPECT_EQ(std::memcmp(&record, &zeros, sizeof record), 0);
        }
    }
    EXPECT_EQ(doc.Record(0).length, int32_t(std::strlen(text)));
    EXPECT_EQ(doc.Text(), text);
    EXPECT_EQ(doc.GetElementName(2), "a");
    EXPECT_EQ(doc.GetElementText(2), "text");
}

TEST(Document, FileModesRefuseNewText) {
    for (DocumentFlags mode : {FileRead, FileWrite}) {
        CXmlDocument doc("<a/>");
        doc.SetFlags(mode);
        // A marker in the log shows that the refusal comes before anything is cleared.
        Internals(doc).resultLog = "kept";
        EXPECT_FALSE(doc.SetDocumentText("<b/>"));
        EXPECT_FALSE(doc.SetDocumentText(nullptr));
        EXPECT_EQ(doc.Text(), "<a/>");
        EXPECT_EQ(doc.ResultLog(), "kept");
        EXPECT_EQ(doc.Record(1).length, 4);
    }
}

TEST(Document, SetDocumentTextCopiesUpToTheNulAndEmptiesTheLog) {
    // The unclosed <a> leaves an entry in the log, so the empty log further down proves that the
    // call cleared it.
    CXmlDocument doc("<a><b/>");
    EXPECT_NE(doc.ResultLog(), "");
    const char withNul[] = "<x/>\0<y/>";
    EXPECT_TRUE(doc.SetDocumentText(withNul));
    EXPECT_EQ(doc.Text(), "<x/>");
    EXPECT_EQ(doc.ResultLog(), "");
}

TEST(Document, PresizesOneRecordPer64Bytes) {
    const std::string text(64 * 100, ' ');
    CXmlDocument doc(text.c_str());
    // 6400 bytes / 64 = 100 records, plus the eight a new document has.
    EXPECT_EQ(Internals(doc).index.size, 108);
    // A shorter text keeps the larger index; only no text releases it.
    EXPECT_FALSE(doc.SetDocumentText("<a/><b/>"));
    EXPECT_EQ(Internals(doc).index.size, 108);
    doc.SetDocumentText(nullptr);
    EXPECT_EQ(Internals(doc).index.size, 8);
}

TEST(ElementIndexGrowth, AtMostOneSegmentPerCall) {
    ElementIndex index;
    // One call may stop short of the size asked for: from empty it ends with segment 1, at 2 *
    // 65536 = 131072. Whoever needs the full size has to look at size and call again.
    index.Grow(300000);
    EXPECT_EQ(index.size, 131072);
    EXPECT_EQ(index.segmentCapacity, 2 * 1 + 4);
    index.Grow(300000);
    EXPECT_EQ(index.size, 196608);
    index.Grow(200000);
    EXPECT_EQ(index.size, 200000);
    EXPECT_EQ(index.segmentCapacity, 6);
    index.Grow(6 * 65536 + 1);
    // Segment 3, partly used at 200000, is filled up to 262144 and segment 4 is added, which ends
    // at 327680.
    EXPECT_EQ(index.size, 5 * 65536);
    index.Grow(6 * 65536 + 1);
    EXPECT_EQ(index.size, 6 * 65536);
    EXPECT_EQ(index.segmentCapacity, 6);
    index.Grow(6 * 65536 + 1);  // segment 6 needs a larger pointer array
    EXPECT_EQ(index.size, 6 * 65536 + 1);
    // The pointer array gets twice the new segment's number plus four entries: 2 * 6 + 4 = 16.
    EXPECT_EQ(index.segmentCapacity, 16);
    index.Release();
    EXPECT_EQ(index.size, 0);
    EXPECT_EQ(index.segmentCapacity, 0);
    EXPECT_EQ(index.segments, nullptr);
}

TEST(ElementIndexGrowth, KeepsRecordsWhenTheLastSegmentIsReplaced) {
    ElementIndex index;
    index.Grow(8);
    EXPECT_EQ(index.segmentCapacity, 4);
    for (int32_t id = 0; id < 8; ++id) index.RecordAt(id).start = id * 10;
    // Growing inside segment 0 replaces it and copies its records, so a reference from RecordAt
    // into the last segment must not be kept across Grow.
    index.Grow(12);
    index.RecordAt(11).start = 110;
    index.Grow(70000);  // segment 0 is filled, segment 1 made
    EXPECT_EQ(index.size, 70000);
    for (int32_t id = 0; id < 8; ++id) EXPECT_EQ(index.RecordAt(id).start, id * 10);
    EXPECT_EQ(index.RecordAt(11).start, 110);
    // The last slot of segment 0 and the last of the 70000 records, slot 4463 of segment 1, mark
    // the edges of what has to survive.
    index.RecordAt(65535).start = 1;
    index.RecordAt(69999).start = 2;
    ElementRecord* const fullSegment = index.segments[0];
    index.Grow(100000);  // only the last segment moves
    EXPECT_EQ(index.segments[0], fullSegment);
    EXPECT_EQ(index.RecordAt(65535).start, 1);
    EXPECT_EQ(index.RecordAt(69999).start, 2);
    EXPECT_EQ(index.RecordAt(11).start, 110);
}

// The 280007 bytes presize only 4375 + 8 = 4383 records, so the parse itself has to grow the index
// past the segment border.
TEST(ElementIndexGrowth, ManyElementsUseTheSecondSegment) {
    std::string text = "<r>";
    for (int i = 0; i < 70000; ++i) text += "<e/>";
    text += "</r>";
    CXmlDocument doc(text.c_str());
    EXPECT_TRUE(doc.IsWellFormed());
    // <r> is element 1 and the 70000 <e/> take ids 2 to 70001.
    EXPECT_EQ(Internals(doc).nextFreeId, 70002);
    EXPECT_GE(Internals(doc).index.size, 70002);
    EXPECT_EQ(Internals(doc).index.size >> 16, 1);
    // Element 65536 is slot 0 of segment 1: the 65,535th <e/>.
    EXPECT_EQ(doc.Record(65536).start, 3 + 4 * 65534);
    // Links hold the whole id, not the slot within a segment.
    EXPECT_EQ(doc.Record(0x10000 + 1).prevSibling, 0x10000);
    EXPECT_EQ(doc.Record(70001).nextSibling, 0);
    EXPECT_EQ(xmltest::CheckInvariants(doc), "");
}

}  // namespace
