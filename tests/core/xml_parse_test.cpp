// The parse: element records, the repairs of a broken structure, the report
// entries, the well-formed result, and the limits of the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/small_stack.h"
#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

using xmltest::CheckInvariants;

// Pins whole records. "<r>", "<a/>", "<b>x</b>" and "</r>" take 3, 4, 8 and 4 bytes, hence length
// 19 and the starts 0, 3 and 7. The prev link of a first child points to the last sibling, so a
// has prev=3, and r, being alone, has itself. The mark 0x80000 is set on r and a, the first
// children of their parents, and not on b.
TEST(Parse, NestedAndEmptyElements) {
    CXmlDocument doc("<r><a/><b>x</b></r>");
    EXPECT_TRUE(doc.IsWellFormed());
    EXPECT_EQ(doc.ResultLog(), "");
    ASSERT_EQ(Internals(doc).nextFreeId, 4);
    EXPECT_EQ(xmltest::DescribeRecord(doc, 1),
              "1: start=0 length=19 stl=3 etl=4 level=0 marks=0x80000 parent=0 first=2 next=0 prev=1");
    EXPECT_EQ(xmltest::DescribeRecord(doc, 2),
              "2: start=3 length=4 stl=4 etl=0 level=1 marks=0x80000 parent=1 first=0 next=3 prev=3");
    EXPECT_EQ(xmltest::DescribeRecord(doc, 3),
              "3: start=7 length=8 stl=3 etl=4 level=1 marks=0x0 parent=1 first=0 next=0 prev=2");
    // Record 0 stands for the document: it spans the whole text, has the root as its first child
    // and takes no element id, which is why three elements leave nextFreeId at 4.
    EXPECT_EQ(doc.Record(0).length, 19);
    EXPECT_EQ(doc.Record(0).firstChild, 1);
    EXPECT_EQ(CheckInvariants(doc), "");
}

TEST(Parse, UnendedInnerElementIsClosedAtItsStartTag) {
    CXmlDocument doc("<a><b></a>");
    EXPECT_FALSE(doc.IsWellFormed());
    // offset is where the open tag begins. offset2 lies one past the "<" of the end tag that
    // exposed the error: "</a>" starts at 6, so it is 7. When the text simply ends, offset2 is the
    // length of the text.
    EXPECT_EQ(doc.ResultLog(), "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>");
    EXPECT_EQ(xmltest::DescribeRecord(doc, 2),
              "2: start=3 length=3 stl=3 etl=0 level=1 marks=0x180000 parent=1 first=0 next=0 prev=2");
    // The repair does not spoil the outer element: a is still closed by its own end tag and covers
    // all 10 bytes, while b shrinks to its 3-byte start tag.
    EXPECT_EQ(doc.Record(1).length, 10);
    EXPECT_EQ(doc.Record(1).EndTagLength(), 4);
    // The error is also marked on record 0, so it can be read for the document as a whole.
    EXPECT_TRUE(doc.Record(0).Has(ElementRecord::IllFormed));
    EXPECT_EQ(CheckInvariants(doc), "");
}

// When "</a>" arrives, both c and b are open. They are closed from the inside out, so c is
// reported before b, and each one shrinks to its start tag and can no longer hold children.
TEST(Parse, UnendedElementsHandTheirChildrenToTheirParent) {
    CXmlDocument doc("<a><b><c>x</a>");
    EXPECT_FALSE(doc.IsWellFormed());
    EXPECT_EQ(doc.ResultLog(),
              "<unended_start_tag tagname=\"c\" offset=\"6\" offset2=\"11\"/>"
              "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"11\"/>");
    const ElementRecord& a = doc.Record(1);
    const ElementRecord& b = doc.Record(2);
    const ElementRecord& c = doc.Record(3);
    EXPECT_EQ(a.firstChild, 2);
    EXPECT_EQ(b.nextSibling, 3);
    EXPECT_EQ(c.parent, 1);
    // c was the first child of b until the repair. Behind b it no longer is one, so the mark has
    // to go, and the first child of a has to take c as the new last sibling in its prev link.
    EXPECT_FALSE(c.Has(ElementRecord::FirstChild));
    EXPECT_EQ(a.firstChild, 2);
    EXPECT_EQ(doc.Record(a.firstChild).prevSibling, 3);
    // c now sits one level up, beside b.
    EXPECT_EQ(c.Level(), 1);
    EXPECT_EQ(CheckInvariants(doc), "");
}

TEST(Parse, RepairsMoveWholeSubtreesUp) {
    CXmlDocument doc("<r><x><y><z/></y></r>");
    EXPECT_EQ(doc.ResultLog(), "<unended_start_tag tagname=\"x\" offset=\"3\" offset2=\"18\"/>");
    // Only y changes its parent, but the level of z has to drop from 3 to 2 with it; a repair that
    // adjusted the moved element alone would leave levels that contradict the parent links.
    EXPECT_EQ(doc.Record(3).Level(), 1);  // y
    EXPECT_EQ(doc.Record(4).Level(), 2);  // z, still y's child
    EXPECT_EQ(doc.Record(4).parent, 3);
    EXPECT_EQ(CheckInvariants(doc), "");
}

// The result and the log are compared separately, because neither follows from the other: empty
// text is not well formed, yet its log is empty.
struct LogCase {
    const char* text;
    bool wellFormed;
    const char* log;
};

TEST(Parse, ReportsStructuralErrors) {
    // An end tag is compared with the innermost open element. If the name differs it is reported
    // as lone and closes nothing, so "<ab></a>" gives two entries: the end tag at 4, and ab left
    // open until the text ends at 8. Malformed tags such as "<1>" become no element and do not
    // stop the parse.
    const LogCase cases[] = {
        {"<a></b></a>", false, "<lone_end_tag tagname=\"b\" offset=\"3\"/>"},
        {"<a>", false, "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"3\"/>"},
        {"<a/><b/>", false, "<root_has_sibling/>"},
        {"text only", false, "<no_root_element/>"},
        {"", false, ""},
        {"</a>", false, "<lone_end_tag tagname=\"a\" offset=\"0\"/><no_root_element/>"},
        {"<?xml version='1.0'?><!--c--><r>&amp;<![CDATA[<x>]]></r>", true, ""},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", true, ""},
        {"<r><1></r>", false, "<first_tag_syntax offset=\"3\"/>"},
        {"<r><1><!x></r>", false, "<first_tag_syntax offset=\"3\"/><exclamation_tag_syntax offset=\"6\"/>"},
        {"<r><!DOCTYPE x [<!X>]></r>", true, ""},
        {"<r></r", false,
         "<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"
         "<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"6\"/>"},
        {"<a></A>", false,
         "<lone_end_tag tagname=\"A\" offset=\"3\"/><unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"7\"/>"},
        {"<a=b></a>", true, ""},
        {"<a b></a>", true, ""},
        {"<ab></a>", false,
         "<lone_end_tag tagname=\"a\" offset=\"4\"/><unended_start_tag tagname=\"ab\" offset=\"0\" offset2=\"8\"/>"},
        {"<a></>", false,
         "<lone_end_tag tagname=\"\" offset=\"3\"/><unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"6\"/>"},
        {"<a x='&lt;'></a>", true, ""},
        {"<x:a>\"q\"</x:a>", true, ""},
    };
    for (const LogCase& c : cases) {
        CXmlDocument doc(c.text);
        EXPECT_EQ(doc.IsWellFormed(), c.wellFormed) << c.text;
        EXPECT_EQ(doc.ResultLog(), c.log) << c.text;
        // The links and lengths must agree after a repair too, so the invariants are checked for
        // the broken texts as well.
        EXPECT_EQ(CheckInvariants(doc), "") << c.text;
    }
}

// The report is markup itself, so quotes, ampersands and "<" from a name have to be escaped. The
// end tag's name runs up to the ">" and takes in all of these characters. That tag fills bytes 3
// to 10, and a stays open until the end at 11.
TEST(Parse, EscapesNamesInReports) {
    CXmlDocument doc("<a></a\"&<b>");
    EXPECT_EQ(doc.ResultLog(), "<lone_end_tag tagname=\"a&quot;&amp;&lt;b\" offset=\"3\"/>"
                             "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"11\"/>");
}

TEST(Parse, IgnoreNameCaseMatchesEndTags) {
    CXmlDocument doc;
    // End tags are matched during the parse, so the flag has to be set before the text. Without it
    // the same text reports a lone end tag and an unended a.
    doc.SetFlags(IgnoreNameCase);
    EXPECT_TRUE(doc.SetDocumentText("<a></A>"));
    EXPECT_EQ(doc.ResultLog(), "");
}

// An end tag closes the innermost element only when it repeats the whole
// name and ends there, for names shorter and longer than a machine word and
// for tags that end the text. The same document parsed with IgnoreNameCase
// (its names have no letters that fold) must index the same, since that
// parse matches every end tag by the general rule.
TEST(Parse, EndTagsMatchTheWholeNameAtEveryLength) {
    struct Variant {
        std::string endTag;
        bool closes;
    };
    // Lengths 1 to 10 cover names below, at and above 4 and 8 bytes, where a comparison by whole
    // words changes its course.
    for (int length = 1; length <= 10; ++length) {
        const std::string name = std::string("abcdefghij").substr(0, size_t(length));
        std::vector<Variant> variants = {{"</" + name + ">", true},
                                         {"</" + name + " >", true},
                                         {"</" + name + "x>", false},
                                         {"</" + name + "", false},
                                         {"</" + name + "<", false}};
        // A name cut by one letter has to fail as well. For length 1 nothing would remain of it,
        // so the variant is left out.
        if (length > 1) variants.push_back({"</" + name.substr(0, size_t(length) - 1) + ">", false});
        // Spoils one letter at a time, as in zbc, azc and abz for abc, so that a comparison which
        // passes over any single byte is caught. z does not occur in the names.
        for (int i = 0; i < length; ++i) {
            std::string other = name;
            other[size_t(i)] = 'z';
            variants.push_back({"</" + other + ">", false});
        }
        for (const Variant& variant : variants) {
            // The tag is tried with nothing behind it, with a few bytes and with many, because a
            // comparison that reads several bytes at once must also work where the text ends right
            // after the tag.
            for (const char* after : {"", "</r>", "</r>  <!-- some text behind -->"}) {
                const std::string text = "<r><" + name + ">x" + variant.endTag + after;
                CXmlDocument exact(text.c_str());
                CXmlDocument folding;
                folding.SetFlags(IgnoreNameCase);
                folding.SetDocumentText(text.c_str());
                SCOPED_TRACE(text);
                // Record 1 is r and record 2 the element under test. An end tag length of 0 means
                // that no end tag was accepted for it.
                EXPECT_EQ(exact.Record(2).EndTagLength() != 0, variant.closes);
                EXPECT_EQ(xmltest::SnapshotInDocumentOrder(exact), xmltest::SnapshotInDocumentOrder(folding));
                EXPECT_EQ(exact.ResultLog(), folding.ResultLog());
                EXPECT_EQ(CheckInvariants(exact), "");
            }
        }
    }
}

// Start tags with attributes, read by the parse's own loop or, past what it
// reads, by the node reader: the whole tag is one start tag, empty exactly
// when its last characters say so.
TEST(Parse, StartTagsWithAttributes) {
    struct Case {
        const char* tag;
        bool empty;
    };
    // The slash makes a tag empty only directly before the closing ">" and outside a value. In
    // y=2/> it belongs to the unquoted value, and in "a>b/" both the ">" and the slash are inside
    // quotes, so neither tag is empty.
    const Case cases[] = {
        {"<a x=\"1\">", false},        {"<a x=\"1\"/>", true},
        {"<a x=\"1\" />", true},       {"<a x=\"1\" >", false},
        {"<a x=\"1\" y=\"2\">", false}, {"<a x=\"1\"y=\"2\">", false},
        {"<a x='1' y=\"2\"/>", true},  {"<a x=\"1\" y='2'/>", true},
        {"<a x=\"1\" y=2/>", false},   {"<a x=\"a>b/\">", false},
        {"<a x=\"1\"\ty=\"2\">", false}, {"<a x = \"1\">", false},
        {"<a  x=\"1\">", false},       {"<a x=\"1\" y>", false},
    };
    for (const Case& c : cases) {
        const std::string tag = c.tag;
        // A tag that is not empty gets text and an end tag, so each case is a well-formed document
        // of exactly two elements.
        const std::string text = "<r>" + tag + (c.empty ? "" : "x</a>") + "</r>";
        CXmlDocument doc(text.c_str());
        SCOPED_TRACE(text);
        EXPECT_TRUE(doc.IsWellFormed());
        EXPECT_EQ(doc.ResultLog(), "");
        ASSERT_EQ(doc.ElementCount(), 2);
        // Shows that the tag was read to its real end: <a x="a>b/"> is 12 bytes long, while
        // stopping at the quoted ">" would give 8.
        EXPECT_EQ(doc.Record(2).StartTagLength(), int32_t(tag.size()));
        EXPECT_EQ(doc.Record(2).EndTagLength(), c.empty ? 0 : 4);
        EXPECT_EQ(CheckInvariants(doc), "");
    }
}

TEST(Parse, ClearsNavigationAndReusesRecords) {
    CXmlDocument doc("<r><a/><b/></r>");
    // Sets the members by hand to values other than 0, so that the zeros checked below can only
    // come from the new parse.
    Internals(doc).parentId = 1;
    Internals(doc).currentId = 3;
    Internals(doc).childId = 2;
    Internals(doc).nodeKind = NodeElement;
    EXPECT_TRUE(doc.SetDocumentText("<s/>"));
    EXPECT_EQ(Internals(doc).parentId, 0);
    EXPECT_EQ(Internals(doc).currentId, 0);
    EXPECT_EQ(Internals(doc).childId, 0);
    EXPECT_EQ(Internals(doc).nodeKind, 0);
    // Ids start again at 1 with each parse: s takes the record that r had, and the higher records
    // of the old text no longer count.
    EXPECT_EQ(Internals(doc).nextFreeId, 2);
    EXPECT_EQ(doc.Record(0).firstChild, 1);
    EXPECT_EQ(doc.Record(1).length, 4);
}

// The result depends on the flags at the time of the call, not only on the parse. Two top-level
// elements break the rule of a single root, which is not applied in the file modes.
TEST(Parse, IsWellFormedUnderFileModes) {
    CXmlDocument doc("<a/><b/>");
    EXPECT_FALSE(doc.IsWellFormed());
    doc.SetFlags(FileRead);  // only IllFormed counts
    EXPECT_TRUE(doc.IsWellFormed());
    doc.SetFlags(FileWrite);
    EXPECT_TRUE(doc.IsWellFormed());
    // An unended element sets IllFormed on record 0, and that counts in a file mode too.
    CXmlDocument broken("<a><b></a>");
    broken.SetFlags(FileRead);
    EXPECT_FALSE(broken.IsWellFormed());
}

TEST(Parse, TheResultLogStopsGrowingPastItsLimit) {
    std::string text = "<r>";
    // Each stray end tag adds an entry of about 40 characters, so 200 of them would need nearly
    // 8,000. The bounds of 1,000 and 1,100 leave room for the entry that crosses the limit to be
    // written in full.
    for (int i = 0; i < 200; ++i) text += "</x>";
    text += "</r>";
    CXmlDocument doc(text.c_str());
    EXPECT_FALSE(doc.IsWellFormed());
    EXPECT_GE(doc.ResultLog().size(), 1000u);
    EXPECT_LT(doc.ResultLog().size(), 1100u);
    EXPECT_EQ(CheckInvariants(doc), "");
}

// --- The limits of the record ----------------------------------------------

TEST(ParseLimits, StartTagTooLongForTheRecordIsNoElement) {
    // The value alone is as long as the limit, and the 8 bytes around it take the start tag past
    // it.
    std::string big = "<r><a v='" + std::string(ElementRecord::MaxStartTagLength, 'x') + "'>t</a><b/></r>";
    CXmlDocument doc(big.c_str());
    EXPECT_FALSE(doc.IsWellFormed());
    // As the start tag opens no element, its end tag has nothing to close and is reported as lone.
    // It starts 12 bytes before the end, in front of "<b/>" and "</r>" with 4 bytes each.
    EXPECT_EQ(doc.ResultLog(), "<start_tag_too_long offset=\"3\"/><lone_end_tag tagname=\"a\" offset=\"" +
                                 std::to_string(big.size() - 12) + "\"/>");
    ASSERT_EQ(Internals(doc).nextFreeId, 3);  // r and b
    EXPECT_EQ(doc.Record(1).length, int32_t(big.size()));
    EXPECT_EQ(CheckInvariants(doc), "");

    // One byte shorter fits exactly.
    std::string fits = "<a v='" + std::string(ElementRecord::MaxStartTagLength - 9, 'x') + "'/>";
    // There are 6 bytes before the value and 3 behind it, so a value 9 bytes below the limit gives
    // a tag of exactly the greatest length.
    ASSERT_EQ(fits.size(), size_t(ElementRecord::MaxStartTagLength));
    CXmlDocument ok(fits.c_str());
    EXPECT_TRUE(ok.IsWellFormed());
    EXPECT_EQ(ok.Record(1).StartTagLength(), ElementRecord::MaxStartTagLength);
}

TEST(ParseLimits, EndTagTooLongForTheRecordClosesNothing) {
    // The blanks between name and ">" count towards the tag: 3 bytes of "</a", 1,020 blanks and
    // the ">" make 1,024, one more than the record holds.
    const std::string padding(1020, ' ');
    std::string text = "<r><a></a" + padding + "></r>";  // end tag of 1024 bytes
    CXmlDocument doc(text.c_str());
    EXPECT_FALSE(doc.IsWellFormed());
    // The refused tag leaves a open until "</r>" comes. That tag starts 4 bytes before the end,
    // and offset2 lies one past its "<".
    EXPECT_EQ(doc.ResultLog(), "<end_tag_too_long offset=\"6\"/><unended_start_tag tagname=\"a\" offset=\"3\" offset2=\"" +
                                 std::to_string(text.size() - 3) + "\"/>");
    EXPECT_TRUE(doc.Record(2).Has(ElementRecord::Unended));
    EXPECT_EQ(CheckInvariants(doc), "");

    std::string fits = "<r><a></a" + std::string(1019, ' ') + "></r>";  // 1023 bytes
    CXmlDocument ok(fits.c_str());
    EXPECT_TRUE(ok.IsWellFormed());
    EXPECT_EQ(ok.Record(2).EndTagLength(), ElementRecord::MaxEndTagLength);
}

TEST(ParseLimits, NestingDeeperThanTheLevelFieldIsNotIndexed) {
    const int depth = 65537;  // levels 0 .. 65536
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    CXmlDocument doc(text.c_str());
    EXPECT_FALSE(doc.IsWellFormed());
    // The start tag at level 65,536 gets no record, so the end tags are one too many. The first
    // "</e>" closes the deepest indexed element, each later one closes the next further out, and
    // the last is left over.
    EXPECT_EQ(doc.ResultLog(), "<nesting_too_deep offset=\"" + std::to_string(3 * 65536) + "\"/>" +
                                 "<lone_end_tag tagname=\"e\" offset=\"" + std::to_string(text.size() - 4) + "\"/>");
    // Ids 1 to 65536 are in use, one for each level from 0 to 65,535.
    EXPECT_EQ(Internals(doc).nextFreeId, 65537);
    EXPECT_EQ(doc.Record(65536).Level(), 65535);
    EXPECT_EQ(CheckInvariants(doc), "");
}

// The deepest nesting the record allows (levels 0 to 65,535) parses, is
// repaired when no end tag comes, and is read back, all on a thread stack of
// 256 KiB: nothing recurses by depth (a recursive descent would need
// megabytes here).
TEST(ParseLimits, DeepestNestingNeedsNoStackByDepth) {
    const int depth = ElementRecord::MaxLevel + 1;
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) open += "<e>";
    for (int i = 0; i < depth; ++i) close += "</e>";
    const std::string nested = open + "x" + close;

    // The checks run outside the small stack: the lambda only fills these variables by reference,
    // and the expectations read them once Run has returned.
    bool wellFormed = false, unendedRepaired = false;
    int32_t deepestLevel = -1;
    std::string deepestText, unendedLog, problems;
    const bool ran = smallstack::Run(256 * 1024, [&] {
        CXmlDocument doc(nested.c_str());
        wellFormed = doc.IsWellFormed();
        deepestLevel = doc.Record(depth).Level();
        // Goes down one level per round with a loop and not by recursion. The last element is
        // found but not entered, so it is still current when its text is read.
        for (int i = 0; i < depth; ++i) {
            doc.FindElement("e");
            if (i + 1 < depth) doc.EnterElement();
        }
        deepestText = doc.GetElementText();
        problems = CheckInvariants(doc);

        // The worst case for the repair: no element is ever closed, so all of them end up side by
        // side at level 0, the innermost included.
        CXmlDocument unended(open.c_str());
        unendedRepaired = !unended.IsWellFormed() && unended.Record(depth).Has(ElementRecord::Unended) &&
                          unended.Record(depth).Level() == 0;
        // Elements are closed from the inside out, so the log opens with the deepest one, whose
        // tag starts at 3 * 65,535 = 196,605. The first 60 characters are enough to hold that
        // offset.
        unendedLog = unended.ResultLog().substr(0, 60);
        problems += CheckInvariants(unended);
    });
    // If the body did not run, the variables still hold their initial values and the checks below
    // would say nothing about the parse.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(deepestLevel, ElementRecord::MaxLevel);
    EXPECT_EQ(deepestText, "x");
    EXPECT_TRUE(unendedRepaired);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(unendedLog.rfind("<unended_start_tag tagname=\"e\" offset=\"" + std::to_string(3 * (depth - 1)), 0), 0u)
        << unendedLog;
    EXPECT_EQ(problems, "");
}

}  // namespace
