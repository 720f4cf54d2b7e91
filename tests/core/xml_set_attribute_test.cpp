// SetAttribute: replacing and appending attribute values in a start tag, the
// records moved behind the change, and the malformed tags it must not spoil.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_services.h"
#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

using xmltest::CheckInvariants;
using xmltest::SnapshotInDocumentOrder;

// Makes an element current by writing the navigation fields directly. SetAttribute refuses while
// nodeKind is not NodeElement, as it is right after a parse. The id must name an existing record,
// because its parent is read from there.
void Select(CXmlDocument& doc, ElementId id) {
    Internals(doc).currentId = id;
    Internals(doc).parentId = doc.Record(id).parent;
    Internals(doc).childId = 0;
    Internals(doc).nodeKind = NodeElement;
}

// Compares the edited index with one parsed afresh from the edited text. The snapshot goes by
// document order, so differing record numbers do not matter. The invariants are checked first
// because the snapshot follows the same links.
void ExpectIndexMatchesParse(const CXmlDocument& edited) {
    EXPECT_EQ(CheckInvariants(edited), "") << edited.Text();
    CXmlDocument fresh(edited.Text().c_str());
    EXPECT_EQ(SnapshotInDocumentOrder(edited), SnapshotInDocumentOrder(fresh)) << edited.Text();
}

TEST(SetAttribute, AppendsThenReplaces) {
    CXmlDocument doc("<a/>");
    Select(doc, 1);
    ASSERT_TRUE(doc.SetAttribute(1, "x", "1"));
    EXPECT_EQ(doc.Text(), "<a x=\"1\"/>");
    ASSERT_TRUE(doc.SetAttribute(1, "y", "2"));
    EXPECT_EQ(doc.Text(), "<a x=\"1\" y=\"2\"/>");
    const int32_t before = doc.Record(1).StartTagLength();
    ASSERT_TRUE(doc.SetAttribute(1, "x", "22"));
    EXPECT_EQ(doc.Text(), "<a x=\"22\" y=\"2\"/>");
    // The element is nothing but its start tag, so both lengths grow by the one added byte, from
    // 16 to 17.
    EXPECT_EQ(doc.Record(1).StartTagLength(), before + 1);
    EXPECT_EQ(doc.Record(1).length, before + 1);
    ExpectIndexMatchesParse(doc);
}

struct AttributeCase {
    const char* text;
    const char* name;
    const char* value;
    const char* result;
};

TEST(SetAttribute, WritesDoubleQuotedEscapedValues) {
    // Only the attribute named is rewritten: other quotes and spacing stay, xy does not match x,
    // and of two x only the first changes. Values are taken as raw text, so an existing reference
    // has its ampersand escaped again. In the row with x=1/ the slash belongs to the unquoted
    // value, so y goes behind it.
    const AttributeCase cases[] = {
        {"<a x='1'>...</a>", "x", "2", "<a x=\"2\">...</a>"},
        {"<a x=1>...</a>", "x", "2", "<a x=\"2\">...</a>"},
        {"<a x=\"1\" />", "y", "2", "<a x=\"1\" y=\"2\" />"},
        {"<a/>", "x", "a\"b<c&d", "<a x=\"a&quot;b&lt;c&amp;d\"/>"},
        {"<a/>", "x", "&amp;'", "<a x=\"&amp;amp;&apos;\"/>"},
        {"<a xy='1'/>", "x", "2", "<a xy='1' x=\"2\"/>"},
        {"<a x='1' x='2'/>", "x", "3", "<a x=\"3\" x='2'/>"},
        {"<a x=''/>", "x", "v", "<a x=\"v\"/>"},
        {"<a x=\"1\"></a>", "x", "", "<a x=\"\"></a>"},
        {"<a\r\n  x = '1'\r\n>t</a>", "x", "2", "<a\r\n  x = \"2\"\r\n>t</a>"},
        {"<a>t</a>", "b", "1", "<a b=\"1\">t</a>"},
        {"<a x=1/>", "y", "2", "<a x=1/ y=\"2\">"},
        // Bare names and dangling '=' keep the name and gain a value.
        {"<a flag x='1'/>", "flag", "on", "<a flag=\"on\" x='1'/>"},
        {"<a x flag/>", "flag", "on", "<a x flag=\"on\"/>"},
        {"<a x=></a>", "x", "1", "<a x=\"1\"></a>"},
        {"<a x= ></a>", "x", "1", "<a x= \"1\"></a>"},
        {"<a x=/></a>", "x", "1", "<a x=\"1\"></a>"},
    };
    for (const AttributeCase& c : cases) {
        CXmlDocument doc(c.text);
        Select(doc, 1);
        EXPECT_TRUE(doc.SetAttribute(1, c.name, c.value)) << c.text;
        EXPECT_EQ(doc.Text(), c.result) << c.text;
        // A wrong length or offset would not show in the text alone, so the records are compared
        // with a parse too.
        ExpectIndexMatchesParse(doc);
    }
}

TEST(SetAttribute, MovesDescendantsAndLaterElementsAndGrowsAncestors) {
    CXmlDocument doc("<s><p>\r\n<b/>\r\n</p><q/></s>");
    Select(doc, 2);
    // Records are numbered in document order here: s is 1, p 2, b 3 and q 4. The positions are
    // taken before the edit, which changes the records in place.
    const int32_t bStart = doc.Record(3).start;
    const int32_t qStart = doc.Record(4).start;
    const int32_t pLength = doc.Record(2).length;
    const int32_t sLength = doc.Record(1).length;
    ASSERT_TRUE(doc.SetAttribute(2, "id", "7"));
    const int32_t inserted = 7;  // ' id="7"'
    // Elements starting behind the change move, whether inside p or after it: b goes from 8 to 15.
    // Those that enclose the change, p and s, keep their start and grow instead, as does record 0.
    EXPECT_EQ(doc.Record(3).start, bStart + inserted);
    EXPECT_EQ(doc.Record(4).start, qStart + inserted);
    EXPECT_EQ(doc.Record(2).length, pLength + inserted);
    EXPECT_EQ(doc.Record(1).length, sLength + inserted);
    EXPECT_EQ(doc.Record(0).length, int32_t(doc.Text().size()));
    ExpectIndexMatchesParse(doc);
}

TEST(SetAttribute, AnyElementMayBeAddressedAndNavigationStays) {
    CXmlDocument doc("<r><a/><b/></r>");
    Select(doc, 2);
    ASSERT_TRUE(doc.SetAttribute(3, "k", "v"));
    EXPECT_EQ(doc.Text(), "<r><a/><b k=\"v\"/></r>");
    EXPECT_EQ(Internals(doc).currentId, 2);
    // The form without an id writes to the current element, still 2 although the call before
    // addressed 3.
    doc.SetAttribute("n", -5);
    EXPECT_EQ(doc.Text(), "<r><a n=\"-5\"/><b k=\"v\"/></r>");
    ExpectIndexMatchesParse(doc);
}

TEST(SetAttribute, RefusesWithoutASelectedElement) {
    CXmlDocument doc("<r a='1'/>");
    EXPECT_FALSE(doc.SetAttribute(1, "a", "2"));  // just parsed: nodeKind 0
    // This form's result is not looked at; that it changed nothing shows in the text compared at
    // the end.
    doc.SetAttribute("a", 3);
    Select(doc, 1);
    // Record 0 stands for the document, not an element, so it is refused like ids out of range.
    EXPECT_FALSE(doc.SetAttribute(0, "a", "2"));
    EXPECT_FALSE(doc.SetAttribute(2, "a", "2"));   // no such element
    EXPECT_FALSE(doc.SetAttribute(-1, "a", "2"));
    EXPECT_EQ(doc.Text(), "<r a='1'/>");
}

TEST(SetAttribute, NeverWritesOutsideTheStartTag) {
    // The quote before "b" is ordinary to the parse (it does not follow '='),
    // but the attribute search reads a quoted string from it past the '>'.
    const char* text = "<a \"b>c\" y='1'></a>";
    CXmlDocument doc(text);
    Select(doc, 1);
    // The recorded start tag ends at the first '>', after 6 bytes, so y lies in the content behind
    // it. Replacing y or appending z where the search stops would change text outside the tag, so
    // both are refused.
    EXPECT_FALSE(doc.SetAttribute(1, "y", "2"));
    EXPECT_FALSE(doc.SetAttribute(1, "z", "2"));
    EXPECT_EQ(doc.Text(), text);
}

TEST(SetAttribute, RefusesAValueEndingInsideACharacter) {
    textsvc::SetAnsiCodePage(936);
    // The checks make sense only where 0xD6 is a lead byte, so they are skipped if code page 936
    // did not take effect.
    if (textsvc::AnsiCodePage() == 936) {
        CXmlDocument doc("<a/>");
        Select(doc, 1);
        EXPECT_FALSE(doc.SetAttribute(1, "x", "v\xD6"));  // would swallow the closing quote
        EXPECT_EQ(doc.Text(), "<a/>");
        EXPECT_TRUE(doc.SetAttribute(1, "x", "v\xD6\xD0"));
        ExpectIndexMatchesParse(doc);
    }
    textsvc::SetAnsiCodePage(0);
}

TEST(SetAttribute, RefusesAStartTagTooLongForTheRecord) {
    CXmlDocument doc("<a/>");
    Select(doc, 1);
    // This comes to one byte more than MaxStartTagLength. Dropping one letter below gives exactly
    // the maximum, which must be accepted.
    const std::string value(size_t(ElementRecord::MaxStartTagLength) - 8, 'v');  // 4 + 5 + value bytes
    EXPECT_FALSE(doc.SetAttribute(1, "x", value.c_str()));
    EXPECT_TRUE(doc.Text() == "<a/>");
    EXPECT_TRUE(doc.SetAttribute(1, "x", value.substr(1).c_str()));
    EXPECT_EQ(doc.Record(1).StartTagLength(), ElementRecord::MaxStartTagLength);
    EXPECT_EQ(CheckInvariants(doc), "");
}

}  // namespace
