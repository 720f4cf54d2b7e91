// Reading a document element by element: FindElement, EnterElement,
// LeaveElement, GetElementText and GetElementName.
#include "tests/core/xml_document_access.h"
#include "xml/element_path.h"
#include "xml/xml_document.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using xmltest::Internals;

// Lets a case pick its expected value at run time, because the same bytes form different
// characters, and the same reference may or may not have a character, depending on the ANSI code
// page in force.
bool Is936() { return textsvc::AnsiCodePage() == 936; }

// The navigation members, to check that an operation left them alone.
struct Position {
    ElementId parentId, currentId, childId;
    int32_t nodeKind, nodeOffset, nodeLength;
    // All six members take part, so an operation that puts currentId back but leaves, say, childId
    // changed still counts as a move.
    bool operator==(const Position& o) const {
        return parentId == o.parentId && currentId == o.currentId && childId == o.childId &&
               nodeKind == o.nodeKind && nodeOffset == o.nodeOffset && nodeLength == o.nodeLength;
    }
};
// Returns a copy by value, so a snapshot taken before an operation keeps the old numbers while the
// document moves on. The braces fill Position in its declaration order, so a member added there
// has to be added here at the same place.
Position PositionOf(const CXmlDocument& d) {
    return {Internals(d).parentId, Internals(d).currentId, Internals(d).childId, Internals(d).nodeKind, Internals(d).nodeOffset, Internals(d).nodeLength};
}
// gtest finds this operator through the namespace of Position and uses it to print both sides of a
// failed comparison. nodeOffset and nodeLength are compared but not printed.
std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "parent " << p.parentId << " current " << p.currentId << " child " << p.childId
               << " kind " << p.nodeKind;
}

// With no current element the id is 0, for which GetElementName gives an empty string.
std::string CurrentName(const CXmlDocument& d) { return d.GetElementName(Internals(d).currentId); }

// The text of the one top-level element of `markup`, read with `flags`.
std::string TextOf(const std::string& markup, DocumentFlags flags = 0) {
    // A fresh document for each call, so no position or flag carries over from one case to the
    // next. The flags go in before the text so that they hold for the parse as well as for the
    // read.
    CXmlDocument document;
    document.SetFlags(flags);
    document.SetDocumentText(markup.c_str());
    // A marker that differs from "", since many cases expect empty text and a failed search must
    // not pass for one of them.
    if (!document.FindElement(nullptr)) return "<not found>";
    return document.GetElementText();
}

// --- Paths --------------------------------------------------------------------

TEST(ElementPath, ClassifiesPaths) {
    // A path is classified by its form alone; no document is involved. Among the valid forms, a
    // quoted predicate value may hold a "]" or a blank, as in f[@x='1]'], while the same
    // characters outside quotes or brackets end or spoil the path.
    const struct {
        const char* path;
        ElementPathKind kind;
    } cases[] = {
        {nullptr, ElementPathKind::Empty},
        {"", ElementPathKind::Empty},
        {"a", ElementPathKind::Relative},
        {"TrayIconState", ElementPathKind::Relative},
        {"a[2]", ElementPathKind::Relative},
        {"a[10]/b[c]/d[@x]/e[@x=1]/f[@x='1]']/g[@x=\"a b\"]", ElementPathKind::Relative},
        {"a/b", ElementPathKind::Relative},
        {"a/@x", ElementPathKind::Relative},
        {"a:b.c-d", ElementPathKind::Relative},
        {"/a", ElementPathKind::Absolute},
        {"/a/b[1]/@c", ElementPathKind::Absolute},
        {"//a", ElementPathKind::Anywhere},
        {"//a[@k='v']", ElementPathKind::Anywhere},
        {"/", ElementPathKind::Invalid},
        {"//", ElementPathKind::Invalid},
        {"a/", ElementPathKind::Invalid},
        {"a b", ElementPathKind::Invalid},
        {"a=b", ElementPathKind::Invalid},
        {"a//b", ElementPathKind::Invalid},
        {"///a", ElementPathKind::Invalid},
        {"//a/b", ElementPathKind::Invalid},      // an anywhere path has one step
        {"a[1][2]", ElementPathKind::Invalid},    // at most one predicate
        {"a[1]b", ElementPathKind::Invalid},
        {"a[]", ElementPathKind::Invalid},
        {"a[1", ElementPathKind::Invalid},
        {"a[@]", ElementPathKind::Invalid},
        {"a[@x='1]", ElementPathKind::Invalid},   // the quote never closes
        {"a[@x=1", ElementPathKind::Invalid},
        {"a/@x/b", ElementPathKind::Invalid},     // an attribute ends the path
        {"a/@x[1]", ElementPathKind::Invalid},
        {"[1]", ElementPathKind::Invalid},
        {"]", ElementPathKind::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyElementPath(c.path), c.kind) << (c.path ? c.path : "(null)");
}

// Runs the same bytes under two readings: a lead byte takes the byte after it as its trail byte,
// so a "]" there is part of a character and not a delimiter.
TEST(ElementPath, ReadsWholeCharacters) {
    // 0x81 0x5D is one character in code page 936, so its "]" closes nothing.
    EXPECT_EQ(ClassifyElementPath("a[\x81]]"), Is936() ? ElementPathKind::Relative : ElementPathKind::Invalid);
    // The counterpart: in code page 936 the only "]" belongs to the character and the predicate
    // stays open. Elsewhere 0x81 stands alone as the predicate and the "]" closes it.
    EXPECT_EQ(ClassifyElementPath("a[\x81]"), Is936() ? ElementPathKind::Invalid : ElementPathKind::Relative);
    // Two names of bytes above 0x7F with a plain "/" between them make two valid steps in either
    // reading.
    EXPECT_EQ(ClassifyElementPath("\xD6\xD0/\xCE\xC4"), ElementPathKind::Relative);
}

// --- Walking the tree -------------------------------------------------------------

TEST(Navigation, VisitsNestedElementsInDocumentOrder) {
    // The ids follow the start tags: s is 1, the first i 2 with p 3 and t 4, the second i 5 with p
    // 6. FindElement looks only among siblings, so each level has to be entered before its
    // children can be found.
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText("<s><i><p>a</p><t>b</t></i><i><p>c</p></i></s>"));
    ASSERT_TRUE(d.FindElement("s"));
    d.EnterElement();

    ASSERT_TRUE(d.FindElement("i"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("p"));
    EXPECT_EQ(d.GetElementText(), "a");
    ASSERT_TRUE(d.FindElement("t"));
    EXPECT_EQ(d.GetElementText(), "b");
    // Leaving makes the i that was entered current again. The next search for "i" therefore starts
    // behind it and reaches the second one instead of finding the first again.
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "i");

    ASSERT_TRUE(d.FindElement("i"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("p"));
    EXPECT_EQ(d.GetElementText(), "c");
    // The second i has no t. The snapshot shows that a failed search keeps the element found
    // before it, so its text can still be read.
    const Position onP = PositionOf(d);
    EXPECT_FALSE(d.FindElement("t"));
    EXPECT_EQ(PositionOf(d), onP);   // still on the second i's p
    EXPECT_EQ(d.GetElementText(), "c");
    d.LeaveElement();

    // A failed search at this level does no harm to the way out: the second i stays current, and
    // the next LeaveElement still arrives at s, whose parent id is 0.
    EXPECT_FALSE(d.FindElement("i"));
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "s");
    EXPECT_EQ(Internals(d).parentId, 0);
}

// A search begins behind the current element. Finding t skips the first p for good, so one p
// remains, and after it every search fails, even one that takes any name.
TEST(Navigation, TheSearchNeverGoesBack) {
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText("<r><p/><t/><p/></r>"));
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("t"));
    const ElementId t = Internals(d).currentId;
    ASSERT_TRUE(d.FindElement("p"));   // the p after t
    // Ids grow in document order, so a greater id proves that this is the p behind t and not the
    // one before it.
    EXPECT_GT(Internals(d).currentId, t);
    EXPECT_FALSE(d.FindElement("p"));
    EXPECT_FALSE(d.FindElement("t"));
    EXPECT_FALSE(d.FindElement(nullptr));
}

TEST(Navigation, NamesMatchWholeAndByTheFirstStepOfAPath) {
    const char* const markup =
        "<r><TrayIconStates/><TrayIconState/><a/><b/><a/><a/><a/><a/><x/><a/><A/></r>";
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText(markup));
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("TrayIconState"));
    EXPECT_EQ(CurrentName(d), "TrayIconState");   // not the longer name before it

    // Setting the same text again parses it afresh and clears the position, so the walk starts
    // over before r.
    d.SetDocumentText(markup);
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("TrayIconStates"));
    EXPECT_EQ(CurrentName(d), "TrayIconStates");
    EXPECT_FALSE(d.FindElement("TrayIconStates"));   // not the shorter name after it
    EXPECT_TRUE(d.FindElement("TrayIconState"));

    // Empty paths take the next element whatever its name.
    ASSERT_TRUE(d.FindElement(nullptr));
    EXPECT_EQ(CurrentName(d), "a");
    ASSERT_TRUE(d.FindElement(""));
    EXPECT_EQ(CurrentName(d), "b");
    // Predicates and further steps are accepted and not used: each of these
    // takes the next "a".
    for (const char* path : {"a[2]", "a/b", "a[@k='v']", "a/@k"}) {
        // The expected element is read from the sibling link before the search. From b, a[2] would
        // land on the second a if the predicate counted; matching the very next sibling shows that
        // only the name a was used.
        const ElementId next = d.Record(Internals(d).currentId).nextSibling;
        ASSERT_TRUE(d.FindElement(path)) << path;
        EXPECT_EQ(Internals(d).currentId, next) << path;
    }
    // Both an x and another a still lie ahead, so a path such as "x[0" or "/a" fails because of
    // its form and not for want of a match.
    const Position before = PositionOf(d);
    // Absolute, anywhere and invalid paths find nothing and move nothing.
    for (const char* path : {"/a", "//a", "a/", "a b", "a=b", "/", "//", "a[", "x[0"}) {
        EXPECT_FALSE(d.FindElement(path)) << path;
        EXPECT_EQ(PositionOf(d), before) << path;
    }
    // Letter case counts unless the document ignores it.
    EXPECT_TRUE(d.FindElement("x"));
    EXPECT_TRUE(d.FindElement("a"));
    EXPECT_FALSE(d.FindElement("X"));
    // The flag works on the next search without a new parse and without losing the position. The
    // last a is current and only A is left behind it, so the search can succeed only by ignoring
    // case.
    d.SetFlags(d.Flags() | IgnoreNameCase);
    EXPECT_TRUE(d.FindElement("a"));
    EXPECT_EQ(CurrentName(d), "A");
}

// Here a name is ended by a blank, a tab and a slash in turn. The attributes behind it play no
// part in the match.
TEST(Navigation, ElementNamesEndAtTheirDelimiters) {
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText("<r><a b='1'/><a\tc='2'></a><ab/><a/></r>"));
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("a"));
    EXPECT_EQ(CurrentName(d), "a");
    ASSERT_TRUE(d.FindElement("a"));
    EXPECT_EQ(CurrentName(d), "a");
    ASSERT_TRUE(d.FindElement("a"));   // passes over "ab"
    // Length 4 is the bare "<a/>" at the end. The first a covers 10 bytes and "<ab/>" 5, so the
    // length alone tells which element was reached.
    EXPECT_EQ(d.Record(Internals(d).currentId).length, 4);
    EXPECT_FALSE(d.FindElement("a"));
}

// Walks the edges of the tree: r is 1, a is 2, b is 3 and c is 4. A move with nowhere to go leaves
// all six members as they were, which is why whole positions are compared and not just currentId.
TEST(Navigation, EnterAndLeaveMoveOnlyWhereThereIsSomewhereToGo) {
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText("<r><a><b/></a><c/></r>"));
    const Position start = PositionOf(d);
    d.EnterElement();   // no current element yet
    EXPECT_EQ(PositionOf(d), start);
    d.LeaveElement();   // at the top level already
    EXPECT_EQ(PositionOf(d), start);

    ASSERT_TRUE(d.FindElement("r"));
    // r is current but has no parent element to go back to, so leaving keeps it current instead of
    // clearing it.
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "r");
    d.EnterElement();
    // Id 0 is no element; with parentId on r it stands for the place in front of the first child.
    // The next FindElement then starts with that first child and not with the one after it.
    EXPECT_EQ(Internals(d).currentId, 0);   // before the first child
    EXPECT_EQ(Internals(d).nodeKind, 0);
    const Position inside = PositionOf(d);
    d.EnterElement();            // nothing current: nothing happens
    EXPECT_EQ(PositionOf(d), inside);
    ASSERT_TRUE(d.FindElement("a"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("b"));
    // An element without children can be entered too, and the position inside it has no current
    // element. This lets a walk enter whatever it finds and pair each EnterElement with one
    // LeaveElement.
    d.EnterElement();   // b has no children
    EXPECT_EQ(Internals(d).currentId, 0);
    d.LeaveElement();   // back on b, and the search continues after it
    EXPECT_EQ(CurrentName(d), "b");
    EXPECT_EQ(Internals(d).nodeKind, NodeElement);
    EXPECT_FALSE(d.FindElement(nullptr));
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "a");
    // childId remembers the child that was current when its parent was left, here b. It is what
    // lets a second EnterElement return there and not to the front of the children.
    EXPECT_EQ(Internals(d).childId, d.Record(Internals(d).currentId).firstChild);
    // Entering again goes back to the child that was left.
    d.EnterElement();
    EXPECT_EQ(CurrentName(d), "b");
    d.LeaveElement();
    ASSERT_TRUE(d.FindElement("c"));
    // The first call goes from c to r; the second finds itself at the top level and changes
    // nothing.
    d.LeaveElement();
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "r");
    EXPECT_FALSE(d.FindElement(nullptr));   // r has no sibling
}

// r takes id 1 and its 70,000 children take 2 to 70001, so the search has to follow sibling links
// from ids below 65,536 to ids above it.
TEST(Navigation, CrossesIntoTheSecondSegmentOfTheIndex) {
    std::string markup = "<r>";
    for (int i = 0; i < 70000; ++i) markup += i == 69999 ? "<last>x</last>" : "<e/>";
    markup += "</r>";
    CXmlDocument d;
    ASSERT_TRUE(d.SetDocumentText(markup.c_str()));
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("last"));   // passes 69,999 siblings
    EXPECT_EQ(Internals(d).currentId, 70001);
    // The high 16 bits of an id are its segment: 70001 is 65,536 plus 4,465, which gives segment
    // 1.
    EXPECT_EQ(Internals(d).currentId >> 16, 1);
    EXPECT_EQ(d.GetElementText(), "x");
    EXPECT_EQ(d.GetElementName(70000), "e");
    d.LeaveElement();
    EXPECT_EQ(CurrentName(d), "r");
    // Going back to a remembered child must keep the full id; cut to 16 bits, 70001 would come
    // back as 4465.
    d.EnterElement();
    EXPECT_EQ(Internals(d).currentId, 70001);
}

// Covers three reasons for a search to fail at once: no text set, text without any element, and
// the FileWrite flag.
TEST(Navigation, FindsNothingWithoutElementsOrWhileWriting) {
    CXmlDocument empty;
    EXPECT_FALSE(empty.FindElement(nullptr));
    empty.SetDocumentText("just text");
    EXPECT_FALSE(empty.FindElement(nullptr));

    CXmlDocument writing;
    writing.SetDocumentText("<r/>");
    writing.SetFlags(writing.Flags() | FileWrite);
    EXPECT_FALSE(writing.FindElement("r"));
    // Clearing the flag is enough to make r findable. The index was there all along, so the
    // earlier failure came from the flag alone.
    writing.SetFlags(writing.Flags() & ~FileWrite);
    EXPECT_TRUE(writing.FindElement("r"));
}

TEST(Navigation, WalksAllTopLevelElements) {
    CXmlDocument d;
    // With no current element an empty path takes the first top-level element, and each further
    // call takes the next sibling. The loop ends on the first failed search.
    d.SetDocumentText("<a/><b/><a/>");   // not well formed, but walkable
    std::vector<std::string> names;
    while (d.FindElement(nullptr)) names.push_back(CurrentName(d));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
}

// --- Element text -----------------------------------------------------------------

TEST(ElementText, DecodesTheContent) {
    // The text is the joined content of the text and CDATA nodes. A reference that cannot be
    // resolved stays as written: number zero, an unknown name or a missing semicolon. Blanks that
    // fill a whole text node are dropped beside CDATA, so " <![CDATA[1]]> " gives "1", but kept
    // when they are the only content. Comments, processing instructions and a DOCTYPE add nothing
    // and do not part the text around them.
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        {"<a>x &amp; y</a>", "x & y"},
        {"<a>&#65;&#x42;&#X43;&AMP;</a>", "ABC&"},
        {"<a>&#0;&zz;&#65</a>", "&#0;&zz;&#65"},
        {"<a>&abcdefghij;</a>", "&abcdefghij;"},
        {"<a>x<!--c-->y</a>", "xy"},
        {"<a>x <![CDATA[<b>]]> y</a>", "x <b> y"},
        {"<a> <![CDATA[1]]> </a>", "1"},
        {"<a><![CDATA[&amp;]]>&amp;</a>", "&amp;&"},   // CDATA is not decoded
        {"<a><?pi x?>t<!DOCTYPE q>u</a>", "tu"},
        {"<a><b/>t</a>", ""},         // child elements: no text
        {"<a/>", ""},
        {"<a></a>", ""},
        {"<a>  </a>", "  "},
        {"<a>x>y</a>", "x>y"},
        {"<a>x>y<!---->z</a>", "x>yz"},   // '>' ends a text node; both parts count
        {"<a b='<'>v</a>", "v"},
        {"<a>\xD6\xD0&lt;\xCE\xC4</a>", "\xD6\xD0<\xCE\xC4"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOf(c.markup), c.text) << c.markup;
}

TEST(ElementText, DependsOnTheCodePage) {
    EXPECT_EQ(TextOf("<a>&agrave;</a>"), Is936() ? "&agrave;" : "\xC0");
    // This character lies beyond 16 bits and has no place in the code page, so the reference is
    // kept as written and not replaced by a substitute character.
    EXPECT_EQ(TextOf("<a>&#x1F600;</a>"), "&#x1F600;");
    // U+4E2D is the two bytes D6 D0 in code page 936. Where the code page lacks it, the eight
    // characters of the reference remain.
    EXPECT_EQ(TextOf("<a>&#x4E2D;</a>"), Is936() ? "\xD6\xD0" : "&#x4E2D;");
}

TEST(ElementText, WhitespaceOptionsApplyPerTextNode) {
    // Trimming only cuts the ends and keeps the double blank inside; collapsing cuts the ends and
    // also reduces each inner run to one blank.
    EXPECT_EQ(TextOf("<a>  x  y  </a>", TrimWhitespace), "x  y");
    EXPECT_EQ(TextOf("<a>  x  y  </a>", CollapseWhitespace), "x y");
    // The blanks are removed from the markup before references are decoded, so a blank written as
    // &#32; survives both options.
    EXPECT_EQ(TextOf("<a>&#32;x</a>", TrimWhitespace), " x");
    EXPECT_EQ(TextOf("<a>&#32;x</a>", CollapseWhitespace), " x");
    // Each text node is trimmed on its own, around the CDATA and comment.
    EXPECT_EQ(TextOf("<a> x <![CDATA[ c ]]> y </a>", TrimWhitespace), "x c y");
    // The two nodes " x " and " y " lose their outer blanks separately and are then joined with
    // nothing between them. Without a flag both keep theirs, which gives two blanks between x and
    // y.
    EXPECT_EQ(TextOf("<a> x <!-- --> y </a>", CollapseWhitespace), "xy");
    EXPECT_EQ(TextOf("<a> x <!-- --> y </a>"), " x  y ");
}

TEST(ElementText, UnendedAndRepairedElementsHaveNoText) {
    EXPECT_EQ(TextOf("<a>text"), "");             // never closed: covers its start tag only
    EXPECT_EQ(TextOf("<a><b>x</a>"), "");         // a keeps the unended b as its child

    CXmlDocument d;
    // The stray end tag closes nothing and adds nothing, so the content of a runs on to its own
    // end tag and both pieces of text are read.
    d.SetDocumentText("<r><a>x</b>y</a></r>");    // a lone end tag inside the content
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("a"));
    EXPECT_EQ(d.GetElementText(), "xy");
}

TEST(ElementText, ReadingNeverMovesThePosition) {
    CXmlDocument d;
    d.SetDocumentText("<r><a>1</a><b>2</b></r>");
    EXPECT_EQ(d.GetElementText(), "");   // no current element
    ASSERT_TRUE(d.FindElement("r"));
    d.EnterElement();
    ASSERT_TRUE(d.FindElement("b"));
    const Position onB = PositionOf(d);
    EXPECT_EQ(d.GetElementText(), "2");
    // A name can be asked for by any id, so the parent's name is available without leaving the
    // current level.
    EXPECT_EQ(d.GetElementName(Internals(d).parentId), "r");
    EXPECT_EQ(PositionOf(d), onB);
}

// Colon, dot and hyphen belong to a name; blank, line break, slash, ">" and ";" end it, so
// "<g;h/>" is named g.
TEST(ElementName, ReadsTheStartTagName) {
    CXmlDocument d;
    d.SetDocumentText("<r><a:b.c-d x='1'/><e\n/><f>t</f><g;h/></r>");
    EXPECT_EQ(d.GetElementName(0), "");
    std::vector<std::string> names;
    // Element ids run without gaps from 1 to nextFreeId - 1, which makes this loop reach each
    // indexed element with no navigation. Id 0 is not an element and has an empty name.
    for (ElementId id = 1; id < Internals(d).nextFreeId; ++id) names.push_back(d.GetElementName(id));
    EXPECT_EQ(names, (std::vector<std::string>{"r", "a:b.c-d", "e", "f", "g"}));
}

// --- Random documents, malformed ones included -------------------------------------

const char* const MarkupPieces[] = {
    "<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "<A>", "</A>", "text", " ", "&amp;", "&#x4E2D;",
    "<!--c-->", "<![CDATA[<x>]]>", "<?p?>", "<", ">", "\xD6\xD0", "<1>", "</>", "<a", "'", "]]>",
};

std::string RandomMarkup(std::mt19937& random) {
    // Both bounds of the distribution are inclusive: up to 30 pieces, possibly none, and an index
    // that stops at the last piece. The generator is passed by reference, since a copy would
    // produce the same document in every round.
    std::uniform_int_distribution<int> count(0, 30);
    std::uniform_int_distribution<size_t> piece(0, sizeof MarkupPieces / sizeof MarkupPieces[0] - 1);
    std::string markup;
    for (int n = count(random); n > 0; --n) markup += MarkupPieces[piece(random)];
    return markup;
}

// Depth first with FindElement, EnterElement and LeaveElement only.
void WalkLevel(CXmlDocument& d, std::vector<ElementId>& visited) {
    while (d.FindElement(nullptr)) {
        // The id is recorded before going down, which gives document order. LeaveElement then
        // makes this same element current again, so the loop condition goes on with its next
        // sibling. For an element without children the inner call ends at its first search.
        visited.push_back(Internals(d).currentId);
        d.EnterElement();
        WalkLevel(d, visited);
        d.LeaveElement();
    }
}

TEST(Navigation, AWalkVisitsEveryElementInDocumentOrder) {
    // A fixed seed repeats the same sequence of documents, and the markup in the message shows the
    // one that failed.
    std::mt19937 random(31337);
    for (int round = 0; round < 2000; ++round) {
        CXmlDocument d;
        const std::string markup = RandomMarkup(random);
        d.SetDocumentText(markup.c_str());
        std::vector<ElementId> visited;
        WalkLevel(d, visited);
        std::vector<ElementId> all;
        // Ids are handed out in document order, so one comparison with 1, 2, 3 and so on catches a
        // missed element, one visited twice and a wrong order, also after the parse has repaired
        // the structure.
        for (ElementId id = 1; id < Internals(d).nextFreeId; ++id) all.push_back(id);
        ASSERT_EQ(visited, all) << markup;
        // Each EnterElement was matched by a LeaveElement, so the walk has to end at the top
        // level.
        EXPECT_EQ(Internals(d).parentId, 0) << markup;
    }
}

// Makes random moves in any order, including ones that cannot succeed, and checks after each step
// that the navigation members agree with one another and with the index.
TEST(Navigation, RandomMovesKeepThePositionConsistent) {
    std::mt19937 random(2718);
    const char* const paths[] = {nullptr, "", "a", "b", "c", "A", "a[1]", "b/c", "/a", "//b", "a b"};
    // Two of the six values search, so searches come up twice as often as each other move and the
    // position gets past the first elements.
    std::uniform_int_distribution<int> move(0, 5);
    std::uniform_int_distribution<size_t> path(0, sizeof paths / sizeof paths[0] - 1);
    for (int round = 0; round < 500; ++round) {
        CXmlDocument d;
        const std::string markup = RandomMarkup(random);
        d.SetDocumentText(markup.c_str());
        for (int step = 0; step < 60; ++step) {
            switch (move(random)) {
                case 0: case 1: d.FindElement(paths[path(random)]); break;
                case 2: d.EnterElement(); break;
                case 3: d.LeaveElement(); break;
                case 4: {
                    const std::string text = d.GetElementText();
                    if (Internals(d).currentId != 0) {
                        // Content lies inside the element and decoding does not lengthen it:
                        // "&#x4E2D;" takes 8 bytes and becomes at most 2 when it is decoded. The
                        // element's full length is therefore an upper bound.
                        ASSERT_LE(text.size(), size_t(d.Record(Internals(d).currentId).length)) << markup;
                    }
                    break;
                }
                // An indexed element has a name, even among pieces such as "<1>" and "</>", so an
                // empty name means exactly that nothing is current.
                default: EXPECT_EQ(d.GetElementName(Internals(d).currentId).empty(), Internals(d).currentId == 0) << markup;
            }
            // nodeKind follows currentId: NodeElement with a current element and 0 without one.
            // These moves leave nodeOffset and nodeLength at 0.
            ASSERT_EQ(Internals(d).nodeKind, Internals(d).currentId != 0 ? NodeElement : 0) << markup;
            ASSERT_EQ(Internals(d).nodeOffset, 0);
            ASSERT_EQ(Internals(d).nodeLength, 0);
            if (Internals(d).currentId != 0) {
                // For a top-level element both sides are 0.
                ASSERT_EQ(d.Record(Internals(d).currentId).parent, Internals(d).parentId) << markup;
            }
            if (Internals(d).childId != 0) {
                // A remembered child has to belong to the current element, or the next
                // EnterElement would lead into another branch.
                ASSERT_EQ(d.Record(Internals(d).childId).parent, Internals(d).currentId) << markup;
            }
        }
    }
}

}  // namespace
