// AddElement: the text it writes for every placement and flag, and the
// records it leaves behind (checked against the tree invariants and, where
// the result is well formed, against a fresh parse of the new text).
#include <gtest/gtest.h>

#include <string>

#include "platform/text_services.h"
#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

using xmltest::CheckInvariants;
using xmltest::ExpectIndexMatchesParse;
using xmltest::SnapshotInDocumentOrder;


// Selects the element with this id as the current one, as navigation would.
void Select(CXmlDocument& doc, ElementId id) {
    // The fields have to agree with each other, so the parent comes from the record and the id
    // must already exist. With childId at 0 no child is chosen, and InsertAsChild then places
    // after the last child, or before the first with InsertBefore.
    Internals(doc).currentId = id;
    Internals(doc).parentId = doc.Record(id).parent;
    Internals(doc).childId = 0;
    Internals(doc).nodeKind = NodeElement;
}

TEST(AddElement, OnAnEmptyDocument) {
    CXmlDocument doc;
    EXPECT_TRUE(doc.AddElement("a", nullptr, 0));
    EXPECT_EQ(doc.Text(), "<a/>\r\n");
    EXPECT_EQ(doc.Record(1).start, 0);
    EXPECT_EQ(doc.Record(1).length, 4);
    // Record 0 stands for the whole document: its length 6 is the element's 4 bytes plus the line
    // break, which belongs to no element.
    EXPECT_EQ(doc.Record(0).firstChild, 1);
    EXPECT_EQ(doc.Record(0).length, 6);
    EXPECT_EQ(Internals(doc).currentId, 1);
    EXPECT_EQ(Internals(doc).nodeKind, NodeElement);
    ExpectIndexMatchesParse(doc);
}

// Ids in a parsed text follow document order from 1: in <r><b/><c/></r>, r is 1, b is 2 and c is
// 3.
struct PlacementCase {
    const char* text;
    ElementId current;  // selected before the call
    uint32_t flags;
    const char* result;
};

// Without InsertCompact a line break follows the new element, and one also precedes it when the
// parent had no content. A break already behind the current element is stepped over, so the new
// one gets its own line. Inserting before takes the exact start of the neighbour: the two spaces
// ahead of <b/> end up indenting <a/>.
TEST(AddElement, PlacesTheElementBesideOrInsideTheCurrentOne) {
    const PlacementCase cases[] = {
        {"<r>\r\n<b/>\r\n</r>", 2, 0, "<r>\r\n<b/>\r\n<a/>\r\n</r>"},
        {"<r>\r\n<b/>\r\n</r>", 2, InsertBefore, "<r>\r\n<a/>\r\n<b/>\r\n</r>"},
        {"<r><b/>tail</r>", 2, 0, "<r><b/><a/>\r\ntail</r>"},
        {"<r/>", 1, 0, "<r/><a/>\r\n"},
        {"<r/>", 1, InsertCompact, "<r/><a/>"},
        {"<x/>", 1, InsertAsChild, "<x>\r\n<a/>\r\n</x>"},
        {"<x />", 1, InsertAsChild, "<x >\r\n<a/>\r\n</x>"},
        {"<x></x>", 1, InsertAsChild, "<x>\r\n<a/>\r\n</x>"},
        {"<x/>", 1, InsertAsChild | InsertCompact, "<x><a/></x>"},
        {"<x></x>", 1, InsertAsChild | InsertCompact, "<x><a/></x>"},
        {"<x y='1'/>", 1, InsertAsChild | InsertCompact, "<x y='1'><a/></x>"},
        {"<x><b/></x>", 1, InsertAsChild, "<x><b/><a/>\r\n</x>"},
        {"<x><b/></x>", 1, InsertAsChild | InsertBefore, "<x><a/>\r\n<b/></x>"},
        {"<x>  text  </x>", 1, InsertAsChild, "<x>  text  <a/>\r\n</x>"},
        {"<x>\r\n  <b/>\r\n</x>", 1, InsertAsChild | InsertBefore, "<x>\r\n  <a/>\r\n<b/>\r\n</x>"},
        {"<r><b/><c/></r>", 2, InsertCompact, "<r><b/><a/><c/></r>"},
        {"<r><b/><c/></r>", 3, InsertBefore | InsertCompact, "<r><b/><a/><c/></r>"},
        {"<r/>", 1, InsertSpaceBeforeSlash | InsertCompact, "<r/><a />"},
    };
    for (const PlacementCase& c : cases) {
        CXmlDocument doc(c.text);
        Select(doc, c.current);
        ASSERT_TRUE(doc.AddElement("a", nullptr, c.flags)) << c.text;
        EXPECT_EQ(doc.Text(), c.result) << c.text;
        // A new record takes the next id wherever the element lands in the text, so the count is
        // also its id.
        const ElementRecord& added = doc.Record(doc.ElementCount());
        EXPECT_EQ(doc.Text().compare(size_t(added.start), 2, "<a"), 0) << c.text;
        ExpectIndexMatchesParse(doc);
    }
}

TEST(AddElement, GivesAnUnendedParentItsEndTag) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("a", nullptr, InsertStartTagOnly));
    // There is no comparison with a fresh parse at this point, because a lone start tag is not
    // well formed.
    EXPECT_EQ(doc.Text(), "<a>\r\n");
    const ElementRecord& a = doc.Record(1);
    EXPECT_EQ(a.length, 3);
    EXPECT_EQ(a.StartTagLength(), 3);
    EXPECT_EQ(a.EndTagLength(), 0);
    EXPECT_TRUE(a.Has(ElementRecord::Unended));
    ASSERT_TRUE(doc.AddElement("c", nullptr, InsertAsChild));
    EXPECT_EQ(doc.Text(), "<a>\r\n<c/>\r\n</a>\r\n");
    // The record is fetched again rather than read through the earlier reference, since adding an
    // element can grow the index.
    EXPECT_FALSE(doc.Record(1).Has(ElementRecord::Unended));
    EXPECT_EQ(doc.Record(1).EndTagLength(), 4);
    // After a child insertion the parent stays current and the new element becomes the selected
    // child; an element added beside the current one becomes current itself.
    EXPECT_EQ(Internals(doc).currentId, 1);
    EXPECT_EQ(Internals(doc).childId, 2);
    ExpectIndexMatchesParse(doc);
}

TEST(AddElement, EscapesOrWrapsContent) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.AddElement("a", "1<2", 0));
    EXPECT_EQ(doc.Text(), "<a>1&lt;2</a>\r\n");
    // The length counts the text as written: 3 for the start tag, 6 for the escaped content and 4
    // for the end tag, without the line break.
    EXPECT_EQ(doc.Record(1).length, 13);
    EXPECT_EQ(doc.Record(1).StartTagLength(), 3);
    EXPECT_EQ(doc.Record(1).EndTagLength(), 4);

    CXmlDocument cdata;
    // "]]>" would close the section early, so it is split after "]]": the first section holds x]]
    // and the second holds >y.
    ASSERT_TRUE(cdata.AddElement("a", "x]]>y", InsertCData));
    EXPECT_EQ(cdata.Text(), "<a><![CDATA[x]]]]><![CDATA[>y]]></a>\r\n");

    CXmlDocument kept;
    ASSERT_TRUE(kept.AddElement("a", "&amp; & \"q\"", EscapeKeepReferences | EscapeQuotes | InsertCompact));
    EXPECT_EQ(kept.Text(), "<a>&amp; &amp; &quot;q&quot;</a>");
    ExpectIndexMatchesParse(kept);
}

// The first call fails because nothing is selected to be the parent, the second because a start
// tag alone leaves no place for content. An unchanged nextFreeId shows that no record was used up.
TEST(AddElement, RefusalsChangeNothing) {
    CXmlDocument doc("<r/>");
    EXPECT_FALSE(doc.AddElement("a", nullptr, InsertAsChild));
    Select(doc, 1);
    EXPECT_FALSE(doc.AddElement("a", "x", InsertStartTagOnly));
    EXPECT_EQ(doc.Text(), "<r/>");
    EXPECT_EQ(Internals(doc).nextFreeId, 2);
    EXPECT_EQ(Internals(doc).currentId, 1);
}

// Starts are offsets into the whole text, not relative to the parent, so descendants have to move
// along with their ancestor. The four bytes of <n/> go in at offset 4: b moves from 4 to 8, c from
// 7 to 11, d from 10 to 14, and the total grows from 22 to 26.
TEST(AddElement, MovesLaterSiblingsAndTheirDescendants) {
    CXmlDocument doc("<a/><b><c><d/></c></b>");
    Select(doc, 1);
    ASSERT_TRUE(doc.AddElement("n", nullptr, InsertCompact));
    EXPECT_EQ(doc.Text(), "<a/><n/><b><c><d/></c></b>");
    EXPECT_EQ(doc.Record(2).start, 8);
    EXPECT_EQ(doc.Record(3).start, 11);
    EXPECT_EQ(doc.Record(4).start, 14);
    EXPECT_EQ(doc.Record(0).length, 26);
    ExpectIndexMatchesParse(doc);
}

TEST(AddElement, GrowsTheIndexWhenItIsFull) {
    CXmlDocument doc;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(doc.AddElement("e", nullptr, InsertCompact));
    // One hundred elements plus record 0.
    EXPECT_EQ(Internals(doc).nextFreeId, 101);
    EXPECT_GE(Internals(doc).index.size, 101);
    EXPECT_EQ(CheckInvariants(doc), "");
}

TEST(AddElementLimits, RefusesWhatTheRecordCannotHold) {
    CXmlDocument doc("<r/>");
    Select(doc, 1);
    const std::string longName(1021, 'n');  // end tag "</" name ">" of 1024 bytes
    EXPECT_FALSE(doc.AddElement(longName.c_str(), "x", InsertCompact));
    // One letter less gives an end tag of 1023 bytes, the largest length the record takes. The
    // content "x" matters here, as an element without content would be written without an end tag.
    EXPECT_TRUE(doc.AddElement(longName.substr(1).c_str(), "x", InsertCompact));
    EXPECT_EQ(doc.Record(2).EndTagLength(), ElementRecord::MaxEndTagLength);
    EXPECT_EQ(CheckInvariants(doc), "");

    // A childless parent whose name makes its new end tag too long.
    const std::string parentText = "<" + longName + "/>";
    CXmlDocument parent(parentText.c_str());
    Select(parent, 1);
    EXPECT_FALSE(parent.AddElement("a", nullptr, InsertAsChild));
    EXPECT_EQ(parent.Text(), parentText);

    // The name alone is as long as the limit, so the "<" in front already takes the start tag past
    // it.
    const std::string hugeName(size_t(ElementRecord::MaxStartTagLength), 'h');
    CXmlDocument huge;
    EXPECT_FALSE(huge.AddElement(hugeName.c_str(), nullptr, 0));
    EXPECT_EQ(huge.Text(), "");
}

// A lone lead byte at the end of a name or content would take the next byte
// of the markup ('>' or '<') into its character on code page 936.
TEST(AddElementLimits, RefusesTextEndingInsideACharacter) {
    textsvc::SetAnsiCodePage(936);
    if (textsvc::AnsiCodePage() == 936) {
        CXmlDocument doc("<r/>");
        Select(doc, 1);
        EXPECT_FALSE(doc.AddElement("a", "x\xD6", InsertAsChild));
        EXPECT_FALSE(doc.AddElement("a\xD6", nullptr, InsertAsChild));
        EXPECT_EQ(doc.Text(), "<r/>");
        EXPECT_TRUE(doc.AddElement("a", "x\xD6\xD0", InsertAsChild));
        ExpectIndexMatchesParse(doc);
    }
    // The setting outlasts this test, so it is put back for those that run after it.
    textsvc::SetAnsiCodePage(0);
}

TEST(AddElementLimits, RefusesALevelBeyondTheField) {
    CXmlDocument doc("<r/>");
    // Set directly, which avoids building a text nested that deep. A child would need one level
    // more than the field holds, while a sibling shares the level and is accepted.
    Internals(doc).index.RecordAt(1).SetLevel(ElementRecord::MaxLevel);  // as deep as a record can say
    Select(doc, 1);
    EXPECT_FALSE(doc.AddElement("a", nullptr, InsertAsChild));
    EXPECT_EQ(doc.Text(), "<r/>");
    EXPECT_TRUE(doc.AddElement("a", nullptr, 0));  // beside it is fine
}

}  // namespace
