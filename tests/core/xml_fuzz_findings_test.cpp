// Faults the fuzzers found, each with the input that showed it. The raw
// fuzzer inputs are kept in tests/data/fuzz/ and replayed by tools/fuzz.sh.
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


class FuzzFindings : public ::testing::Test {
protected:
    // Natively both code pages can be set; under Windows only the system's.
    bool UseCodePage(unsigned codePage) {
        textsvc::SetAnsiCodePage(codePage);
        return textsvc::AnsiCodePage() == codePage;
    }
    void TearDown() override { textsvc::SetAnsiCodePage(0); }
};

// "<M//>" reads as an empty-element tag. Giving it a child removed one slash
// only, which left "<M/>", still empty: the child and the new end tag fell
// out of the element. Every slash before the '>' must go, counted by
// characters (in code page 936 "\xEC/" is one character, not a slash).
TEST_F(FuzzFindings, ChildOfAnEmptyTagEndingInSeveralSlashes) {
    struct Case {
        unsigned codePage;
        const char* text;
        const char* edited;
    };
    const Case cases[] = {
        {1252, "<M//>", "<M>\r\n<a/>\r\n</M>"},
        {1252, "<M k='v' ///>", "<M k='v' >\r\n<a/>\r\n</M>"},
        {936, "<\xEC//>", "<\xEC/>\r\n<a/>\r\n</\xEC/>"},
        {936, "<M//>", "<M>\r\n<a/>\r\n</M>"},
    };
    for (const Case& c : cases) {
        if (!UseCodePage(c.codePage)) continue;
        SCOPED_TRACE(c.text);
        CXmlDocument doc(c.text);
        ASSERT_TRUE(doc.IsWellFormed());
        ASSERT_TRUE(doc.FindElement(nullptr));
        ASSERT_TRUE(doc.AddElement("a", nullptr, InsertAsChild));
        EXPECT_EQ(doc.Text(), c.edited);
        ExpectIndexMatchesParse(doc);
    }
}

// A childless parent receives an end tag that repeats its name. The name
// must be the one the parse reads (up to whitespace, '/' or '>'); a shorter
// token such as "M" of "<M!![C/>" gave an end tag that closes nothing.
TEST_F(FuzzFindings, EndTagGivenToAChildlessParentClosesIt) {
    struct Case {
        const char* text;
        const char* edited;
    };
    const Case cases[] = {
        {"<M!![C/>", "<M!![C>\r\n<a/>\r\n</M!![C>"},
        {"<M</>", "<M<>\r\n<a/>\r\n</M<>"},
        {"<x;y?z \"q\"='1'/>", "<x;y?z \"q\"='1'>\r\n<a/>\r\n</x;y?z>"},
        {"<p\\q>", "<p\\q>\r\n<a/>\r\n</p\\q>"},
    };
    for (unsigned codePage : {936u, 1252u}) {
        if (!UseCodePage(codePage)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            CXmlDocument doc(c.text);
            ASSERT_TRUE(doc.FindElement(nullptr));
            ASSERT_TRUE(doc.AddElement("a", nullptr, InsertAsChild));
            EXPECT_EQ(doc.Text(), c.edited);
            ExpectIndexMatchesParse(doc);
        }
    }
}

// SetAttribute on loose start tags that the parse and the attribute search
// read differently. The attribute search passed over only "M" of "<M?>" or
// "<M=/>" and wrote the attribute into the name; replacing or appending
// behind an unquoted value that ends with the tag's last '/' made an
// empty-element tag an open one; an attribute appended behind an '=' without
// a value became that value. An edit that would still change how the tag
// reads is refused, and a value that was set reads back.
TEST_F(FuzzFindings, SetAttributeKeepsLooseStartTagsReadingTheSame) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
        const char* edited;  // null: refused
    };
    const Case cases[] = {
        {"<M?></M?>", "k", "x", "<M? k=\"x\"></M?>"},
        {"<x?y k='1'/>", "k", "2", "<x?y k=\"2\"/>"},
        {"<M=/>", "k", "x", "<M= k=\"x\"/>"},
        {"<e k=v'/>", "k", "", "<e k=\"\"/>"},
        {"<e k= />", "k", "x", "<e k= \"x\"/>"},
        {"<e k= />", "id", "x", "<e k= / id=\"x\"/>"},
        {"<e k=></e>", "id", "x", "<e k=\"\" id=\"x\"></e>"},
        {"<e k= ></e>", "id", "x", "<e k=\"\" id=\"x\" ></e>"},
        {"<e k=a=></e>", "id", "x", "<e k=a= id=\"x\"></e>"},
        // The quote before "=" opens no value for the parse but a quoted
        // string for the attribute search: the new attribute would make the
        // tag empty and leave "</M>" without its element.
        {"<M '=v'v/></M>", "id", "x", nullptr},
    };
    for (unsigned codePage : {936u, 1252u}) {
        if (!UseCodePage(codePage)) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " " + c.name);
            CXmlDocument doc(c.text);
            ASSERT_TRUE(doc.IsWellFormed());
            ASSERT_TRUE(doc.FindElement(nullptr));
            EXPECT_EQ(doc.SetAttribute(Internals(doc).currentId, c.name, c.value), c.edited != nullptr);
            EXPECT_EQ(doc.Text(), c.edited ? c.edited : c.text);
            ExpectIndexMatchesParse(doc);
            if (!c.edited) continue;
            const PaddedText edited = xmltest::Scannable(doc.Text());
            MarkupScanner scanner(edited.Data(), 1);
            ASSERT_TRUE(scanner.FindAttribute(c.name));
            EXPECT_EQ(scanner.TokenText(), c.value);
        }
    }
}

// Attribute names are written unchanged; one that would end the tag ("a>b"
// made "<e a>b=\"x\"/>" an open tag the index still took for empty) or would
// not read back as one name is refused.
TEST_F(FuzzFindings, SetAttributeRefusesANameThatDoesNotReadBack) {
    for (const char* name : {"a>b", "a b", "a=b", "a/b", ""}) {
        SCOPED_TRACE(name);
        CXmlDocument doc("<e/>");
        ASSERT_TRUE(doc.FindElement(nullptr));
        EXPECT_FALSE(doc.SetAttribute(Internals(doc).currentId, name, "x"));
        EXPECT_EQ(doc.Text(), "<e/>");
    }
}

// Element names are written unchanged too, but one that would not read as a
// start tag of the written length and kind is refused: "" wrote "</>", an end
// tag; "a>b" a start tag "<a>" before text; "a/" with InsertStartTagOnly an
// empty-element tag. Loose names keep an exact record, even where the parse
// reads only part of them ("a b" reads as "a").
TEST_F(FuzzFindings, AddElementRefusesANameThatDoesNotReadAsItsTag) {
    for (const char* name : {"", "1a", "!x", "-", "a>b", " a"}) {
        for (uint32_t flags : {0u, InsertStartTagOnly}) {
            SCOPED_TRACE(std::string(name) + (flags ? " start tag only" : ""));
            CXmlDocument doc("<r/>");
            ASSERT_TRUE(doc.FindElement(nullptr));
            EXPECT_FALSE(doc.AddElement(name, nullptr, flags | InsertAsChild));
            EXPECT_FALSE(doc.AddElement(name, "x", InsertAsChild));
            EXPECT_EQ(doc.Text(), "<r/>");
        }
    }
    {
        CXmlDocument doc("<r/>");
        ASSERT_TRUE(doc.FindElement(nullptr));
        EXPECT_FALSE(doc.AddElement("a/", nullptr, InsertStartTagOnly | InsertAsChild));
        EXPECT_EQ(doc.Text(), "<r/>");
    }
    for (const char* name : {"a=b", "a<b", "a'b", "a?b", "a b", "a/b", "a\tb"}) {
        SCOPED_TRACE(name);
        CXmlDocument doc("<r/>");
        ASSERT_TRUE(doc.FindElement(nullptr));
        EXPECT_TRUE(doc.AddElement(name, nullptr, InsertAsChild));
        EXPECT_TRUE(doc.AddElement(name, "x", InsertAsChild));
        EXPECT_TRUE(doc.AddElement(name, nullptr, InsertStartTagOnly | InsertAsChild));
        ExpectIndexMatchesParse(doc);
    }
}

// A document whose text ends with a lone lead byte: an element appended
// behind it had its '<' taken as the character's second byte.
TEST_F(FuzzFindings, AppendingBehindALoneLeadByteIsRefused) {
    if (!UseCodePage(936)) return;
    CXmlDocument doc("<M/>\xFB");
    ASSERT_TRUE(doc.IsWellFormed());
    EXPECT_FALSE(doc.AddElement("a", nullptr, 0));
    EXPECT_FALSE(doc.AddElement("a", nullptr, InsertCompact));
    EXPECT_EQ(doc.Text(), "<M/>\xFB");
    ExpectIndexMatchesParse(doc);
    // Inside the document, or before the first element, it still works.
    ASSERT_TRUE(doc.FindElement(nullptr));
    EXPECT_TRUE(doc.AddElement("a", nullptr, InsertAsChild));
    ExpectIndexMatchesParse(doc);
    Internals(doc).parentId = Internals(doc).currentId = Internals(doc).childId = 0;
    ASSERT_TRUE(doc.FindElement(nullptr));
    EXPECT_TRUE(doc.AddElement("b", nullptr, InsertBefore));
    ExpectIndexMatchesParse(doc);
}

// "<?>" at the text's start opens a processing instruction that runs on to
// the next "?>"; anywhere else it is whole. An element written before it made
// the "<I?>" the instruction had covered an element of its own, which the
// index did not hold. Such an element is refused; behind the instruction, or
// before any other first markup, elements still go in.
TEST_F(FuzzFindings, NothingIsWrittenBeforeAnInstructionThatOpensTheText) {
    const char* const text = "<?>x<I?>y<M//>";
    CXmlDocument doc(text);
    ASSERT_TRUE(doc.IsWellFormed());
    ASSERT_EQ(doc.ElementCount(), 1);
    EXPECT_FALSE(doc.AddElement("item", "x", InsertBefore | InsertCompact));
    EXPECT_FALSE(doc.AddElement("item", nullptr, InsertBefore));
    EXPECT_EQ(doc.Text(), text);
    ASSERT_TRUE(doc.FindElement(nullptr));
    EXPECT_TRUE(doc.AddElement("item", "x", InsertBefore | InsertCompact));
    ExpectIndexMatchesParse(doc);
    for (const char* other : {"<?x?><M/>", "<?x ?><M/>", "<!-->x<M/>", " <?>x<I?>y<M/>"}) {
        SCOPED_TRACE(other);
        CXmlDocument before(other);
        EXPECT_TRUE(before.AddElement("item", nullptr, InsertBefore | InsertCompact));
        ExpectIndexMatchesParse(before);
    }
}

}  // namespace
