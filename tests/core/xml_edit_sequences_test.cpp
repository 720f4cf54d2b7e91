// Runs of edits in any order: the text keeps a gap where it was last edited
// and the records behind the last edit take their shift later, so edits that
// jump forward and back, insert before earlier edits or reach into other
// subtrees must still leave the records a fresh parse gives, after every
// single edit and whether or not the text was read in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/gap_text.h"
#include "xml/xml_document.h"

namespace {

using xmltest::ExpectIndexMatchesParse;
using xmltest::Internals;

// One edit: an attribute set on element `id`, or an element added beside or
// inside it (`flags` of AddElement, with `id` as the current element).
struct Step {
    ElementId id;
    bool attribute;
    uint32_t flags;
};

void Apply(CXmlDocument& doc, const Step& step) {
    if (step.attribute) {
        Internals(doc).nodeKind = NodeElement;
        ASSERT_TRUE(doc.SetAttribute(step.id, "k", "value"));
        return;
    }
    Internals(doc).currentId = step.id;
    Internals(doc).parentId = doc.Record(step.id).parent;
    Internals(doc).childId = 0;
    Internals(doc).nodeKind = NodeElement;
    ASSERT_TRUE(doc.AddElement("n", "t", step.flags));
}

TEST(EditSequences, EveryOrderGivesTheRecordsOfAFreshParse) {
    // r(1) > a(2) > [a1(3) > a11(4), a2(5)], b(6), c(7) > [c1(8), c2(9) > c21(10)]
    const char* const text =
        "<r><a><a1><a11/></a1><a2/></a><b/><c><c1/><c2><c21/></c2></c></r>";
    const std::vector<std::vector<Step>> runs = {
        // Forward through the document, then back to the start.
        {{1, true, 0}, {2, true, 0}, {3, true, 0}, {4, true, 0}, {7, true, 0}, {10, true, 0}, {1, true, 0}},
        // From the end backwards.
        {{10, true, 0}, {9, true, 0}, {6, true, 0}, {4, true, 0}, {2, true, 0}},
        // Inserts before the first child again and again, then an attribute behind them.
        {{2, false, InsertAsChild | InsertBefore}, {11, false, InsertBefore}, {12, false, InsertBefore},
         {10, true, 0}, {11, true, 0}},
        // Appends at the end of one subtree, edits in another, appends again.
        {{9, false, InsertAsChild}, {3, true, 0}, {11, false, 0}, {5, false, InsertBefore}, {12, true, 0}},
        // An element that gets children where it had none, inside the shifted part.
        {{7, true, 0}, {4, false, InsertAsChild}, {6, false, InsertAsChild}, {8, true, 0}, {4, true, 0}},
        // Compact and empty-element forms, an edit right before the last one's place.
        {{6, false, InsertCompact}, {6, true, 0}, {11, false, InsertCompact | InsertBefore}, {7, true, 0}},
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        for (bool readTextBetween : {false, true}) {
            CXmlDocument doc(text);
            for (size_t i = 0; i < runs[run].size(); ++i) {
                SCOPED_TRACE("run " + std::to_string(run) + ", step " + std::to_string(i) +
                             (readTextBetween ? ", text read between edits" : ""));
                Apply(doc, runs[run][i]);
                if (readTextBetween) (void)doc.Text();
                ExpectIndexMatchesParse(doc);
            }
        }
    }
}

// Navigation and element text between edits read the text where it is.
TEST(EditSequences, ReadingBetweenEditsSeesEveryEdit) {
    CXmlDocument doc("<r><a>one</a><b>two</b><c>three</c></r>");
    ASSERT_TRUE(doc.FindElement("r"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement("c"));
    ASSERT_TRUE(doc.SetAttribute(doc.CurrentElement(), "k", "3"));
    doc.Rewind();
    ASSERT_TRUE(doc.FindElement("r"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetElementText(), "one");
    ASSERT_TRUE(doc.SetAttribute(doc.CurrentElement(), "k", "1"));
    ASSERT_TRUE(doc.FindElement("c"));
    EXPECT_EQ(doc.GetElementText(), "three");
    EXPECT_EQ(doc.GetElementName(doc.CurrentElement()), "c");
    EXPECT_EQ(doc.Text(), "<r><a k=\"1\">one</a><b>two</b><c k=\"3\">three</c></r>");
    ExpectIndexMatchesParse(doc);
}

// The gap itself, against a plain string: replacements anywhere, reading
// from an offset, copies and the whole text, in any order.
TEST(GapText, ReadsAsThePlainTextAfterEveryReplacement) {
    struct Replacement {
        size_t offset, count;
        std::string with;
    };
    const std::vector<Replacement> replacements = {
        {0, 0, "<r></r>"}, {3, 0, "<a/>"},  {7, 0, std::string(600, 'x')}, {3, 4, ""},
        {0, 3, "<root>"},  {606, 0, "y"},   {1, 0, "z"},                   {608, 4, "<end/>"},
        {5, 2, "ab"},      {0, 0, ""},      {614, 0, std::string(5000, 'w')},
    };
    GapText gap;
    std::string plain;
    for (size_t i = 0; i < replacements.size(); ++i) {
        const Replacement& r = replacements[i];
        SCOPED_TRACE("replacement " + std::to_string(i));
        ASSERT_LE(r.offset + r.count, plain.size());
        gap.Replace(r.offset, r.count, r.with.data(), r.with.size());
        plain.replace(r.offset, r.count, r.with);
        ASSERT_EQ(gap.Size(), plain.size());
        ASSERT_EQ(gap.Copy(), plain);
        for (size_t at = 0; at < plain.size(); at += 97) ASSERT_EQ(gap.At(at), plain[at]);
        const size_t from = plain.size() / 2;
        const char* base = gap.ReadableFrom(from);
        ASSERT_EQ(std::string(base + from), plain.substr(from));
        if (i % 3 == 2) {
            ASSERT_EQ(gap.Whole(), plain);
        }
    }
}

// Leaves the text as it is with the gap at `offset`: a byte written there
// widens the gap, and taking it out again leaves the gap behind.
void OpenGapAt(GapText& gap, size_t offset) {
    gap.Replace(offset, 0, "x", 1);
    gap.Replace(offset, 1, "", 0);
}

// Const reads leave the gap where it is. Every stretch reads as the plain
// text, in place or from a copy, whatever side of the gap it lies on, and
// offsets below four keep their own value (the tokenizer tells a "<?>" at
// the text's start from one elsewhere).
TEST(GapText, ReadsEveryStretchWithoutMovingTheGap) {
    const std::string plain = "<r><a k=\"1\">one</a><?><b>two</b></r>";
    for (size_t gapAt : {size_t(0), size_t(2), size_t(9), plain.size() / 2, plain.size()}) {
        SCOPED_TRACE("gap at " + std::to_string(gapAt));
        GapText gap;
        gap.Replace(0, 0, plain.data(), plain.size());
        OpenGapAt(gap, gapAt);
        ASSERT_EQ(gap.Front().size(), gapAt);
        for (size_t from = 0; from < plain.size(); ++from) {
            for (size_t to = from + 1; to <= plain.size(); ++to) {
                PaddedText copy;
                const TextStretch stretch = gap.Read(from, to, copy);
                ASSERT_LE(size_t(stretch.origin), from);
                ASSERT_TRUE(from < 4 ? stretch.origin == 0 : from - size_t(stretch.origin) >= 4);
                ASSERT_EQ(std::string(stretch.text + (from - size_t(stretch.origin)), to - from),
                          plain.substr(from, to - from))
                    << from << ".." << to;
            }
        }
        EXPECT_EQ(gap.Front().size(), gapAt);
        EXPECT_EQ(gap.Copy(), plain);
    }
}

// Names and texts read the same wherever the gap stands: before, inside or
// behind any element, tag, name, reference, CDATA section or instruction.
TEST(EditSequences, NamesAndTextsReadTheSameWhereverTheGapStands) {
    const std::string text =
        "<r><a k=\"1\">one &amp; two</a><b>x<![CDATA[<y>]]>z<?>w<!-->v</b><c/>"
        "<d>\xD6\xD0&#65;</d><e><f k='2'>t</f></e><g\tk='3'>u</g></r>";
    const CXmlDocument fresh(text.c_str());
    const std::vector<std::string> expected = xmltest::NamesAndTextsInDocumentOrder(fresh);
    ASSERT_EQ(expected.size(), 8u);
    for (size_t gapAt = 0; gapAt <= text.size(); ++gapAt) {
        SCOPED_TRACE("gap at " + std::to_string(gapAt));
        CXmlDocument doc(text.c_str());
        OpenGapAt(Internals(doc).text, gapAt);
        EXPECT_EQ(xmltest::NamesAndTextsInDocumentOrder(doc), expected);
        EXPECT_EQ(Internals(doc).text.Front().size(), gapAt);
    }
}

}  // namespace
