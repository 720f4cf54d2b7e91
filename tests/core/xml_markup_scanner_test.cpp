// The markup tokenizer: node kinds, lengths, names and syntax reports, and
// the token operations used inside tags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_services.h"
#include "tests/core/xml_test_support.h"
#include "xml/markup_scanner.h"
#include "xml/xml_document.h"

namespace {

// Plain copy of one scanned node. ReadAll reuses a single MarkupNode, so the values, including the
// issues turned into report text, have to be taken out before the next read.
struct Node {
    NodeKind kind;
    int32_t offset;
    int32_t length;
    uint32_t flags;
    std::string report;
};

// Scans the whole text and returns its nodes in order, leaving out the closing NodeEndOfText. The
// checks are EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
// returns a value.
std::vector<Node> ReadAll(const std::string& text) {
    // The padded buffer is a named local so that it outlives the scanner, which works on the
    // pointer from Data().
    const PaddedText scannerText = xmltest::Scannable(text);
    MarkupScanner scanner(scannerText.Data());
    std::vector<Node> nodes;
    MarkupNode node;
    while (scanner.ReadNode(node) != NodeEndOfText) {
        nodes.push_back({node.kind, node.offset, node.length, node.nodeFlags, resultlog::Text(node.issues)});
        // Each node should take at least one byte, so n bytes give at most n nodes; "abc" could
        // give three and the loop gives up at five.
        if (nodes.size() > text.size() + 1) break;  // no progress: fail below instead of hanging
    }
    // Here node is the end-of-text node: it covers no bytes, and the scanner must have come to
    // rest exactly on the terminating NUL, position 3 for "abc".
    EXPECT_EQ(node.length, 0);
    EXPECT_EQ(scanner.pos, int32_t(text.size()));
    return nodes;
}

// Every node as "kind:length", nodes separated by spaces.
std::string Shape(const std::string& text) {
    // Kinds are written as their enum numbers, so the expected strings in the tables depend on
    // those values: -1 is an error, 0 an end tag, 1 an element, 16 a processing instruction and 64
    // a document type. Renumbering NodeKind means rewriting the tables.
    std::string shape;
    for (const Node& n : ReadAll(text)) {
        if (!shape.empty()) shape += ' ';
        shape += std::to_string(int(n.kind)) + ":" + std::to_string(n.length);
        if (n.flags & EmptyElement) shape += "/";
    }
    return shape;
}

// Code page switches are native only; under Windows the system's code page
// decides and the test that needs another one is skipped.
class AnsiCodePage {
public:
    // The destructor passes 0 instead of a remembered page, so these objects do not nest: the end
    // of an inner one would not bring back the page of an outer one. Give each its own block, one
    // after the other.
    explicit AnsiCodePage(unsigned codePage) { textsvc::SetAnsiCodePage(codePage); }
    ~AnsiCodePage() { textsvc::SetAnsiCodePage(0); }
    // Asks which page is really in effect, since the constructor's request may have changed
    // nothing. Callers test this before relying on the page.
    static bool Is(unsigned codePage) { return textsvc::AnsiCodePage() == codePage; }
};

struct ShapeCase {
    const char* text;
    const char* shape;  // kind:length per node; "/" marks EmptyElement
};

// Lengths are in bytes and the nodes of a case cover its text without gaps. Whitespace alone is
// kind 4, but in front of other text it joins the text node. A '>' after text ends that node, so
// "a>b" gives 2 and 1 bytes, while a '>' that comes first does not split. A malformed node stops
// before the next '<' where it can, so "<<a/>" loses one byte and still yields the element.
TEST(ReadNode, CutsTextIntoNodes) {
    // Quotes hide a '>' only where a value may start, directly after '='. In "<a x=='>'>" the
    // second '=' already begins an unquoted value, so the apostrophe is ordinary and the tag ends
    // after 8 bytes. An unquoted value also takes a '/', so "<a b=c/>" is not an empty element but
    // "<a b=c />" is. In a document type, quotes count inside the brackets only: "<!DOCTYPE r
    // SYSTEM 'a>b'>" ends at its first '>', after 22 bytes.
    const ShapeCase cases[] = {
        {"", ""},
        {"abc", "2:3"},
        {"  <a/>", "4:2 1:4/"},
        {"a>b<c/>", "2:2 2:1 1:4/"},
        {">b<c/>", "2:2 1:4/"},
        {"  >b", "2:4"},
        {" \t\r\n", "4:4"},
        {"<a>x</a>", "1:3 2:1 0:4"},
        {"<a />", "1:5/"},
        {"<a b='1'/>", "1:10/"},
        {"<a b=c/>", "1:8"},
        {"<a b=c />", "1:9/"},
        {"<a b=c\"/>", "1:9/"},
        {"<a b=/>", "1:7"},
        {"<a href='x>y'>", "1:14"},
        {"<a b=\"x>y\" c = 'p>q'>", "1:21"},
        {"<a x=='>'>", "1:8 2:2"},
        {"<a b'>'>", "1:6 2:2"},
        {"</a>", "0:4"},
        {"</a b='>'>", "0:8 2:2"},
        {"</>", "0:3"},
        {"<?xml version='1.0'?>", "16:21"},
        {"<?pi a>b?>", "16:10"},
        {"<!--c-->", "32:8"},
        {"<!-->", "32:5"},
        {"<!--->", "32:6"},
        {"<!-- a > b -- > -->", "32:19"},
        {"<![CDATA[x]]>", "8:13"},
        {"<![C]]>", "8:7"},
        {"<![CDATA[<a>]]]>", "8:16"},
        {"<!DOCTYPE r [<!ENTITY e 'x>y'>]><r/>", "64:32 1:4/"},
        {"<!DOCTYPE r SYSTEM 'a>b'>", "64:22 2:3"},
        {"<!DOCTYPE r [<!-- > --><?p > ?><!ATTLIST r a CDATA \"x>\">]>", "64:58"},
        {"<!DOCTYPE r [<a b='>'>]>", "64:24"},
        {"<1a>", "-1:4"},
        {"<<a/>", "-1:1 1:4/"},
        {"<>", "-1:2"},
        {"<!>", "-1:3"},
        {"<!x<a/>", "-1:3 1:4/"},
        {"<!-x>", "-1:5"},
        {"<![X>", "-1:5"},
        {"<![X", "-1:4"},
        {"<!--x", "-1:5"},
        {"<?pi", "-1:4"},
        {"<a", "-1:2"},
        {"<a b='>", "-1:7"},
        {"<", "-1:1"},
        {"</a", "-1:3"},
        {"<![CDATA[x", "-1:10"},
        {"<!DOCTYPE r [<!ENTITY e 'x>", "-1:27"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(Shape(c.text), c.shape) << "text: " << c.text;
}

struct ReportCase {
    const char* text;
    const char* report;  // the first node's report
};

// The offset is that of the node, not of the spot inside it where the error lies, so a bad
// declaration within a document type still reports 0. One node can carry two entries: "<![X" has
// both a bad opening and no end. An unclosed comment inside a document type is reported once, as
// the unterminated document type.
TEST(ReadNode, ReportsSyntaxErrorsAtTheNodeOffset) {
    const ReportCase cases[] = {
        {"<1a>", "<first_tag_syntax offset=\"0\"/>"},
        {"<!x>", "<exclamation_tag_syntax offset=\"0\"/>"},
        {"<!-x>", "<comment_tag_syntax offset=\"0\"/>"},
        {"<![X>", "<cdata_section_syntax offset=\"0\"/>"},
        {"<![X", "<cdata_section_syntax offset=\"0\"/><unterminated_tag_syntax type=\"tag\" offset=\"0\"/>"},
        {"<!--x", "<unterminated_tag_syntax type=\"comment\" offset=\"0\"/>"},
        {"<?pi", "<unterminated_tag_syntax type=\"processing_instruction\" offset=\"0\"/>"},
        {"<a b", "<unterminated_tag_syntax type=\"start_tag\" offset=\"0\"/>"},
        {"</a", "<unterminated_tag_syntax type=\"end_tag\" offset=\"0\"/>"},
        {"<![CDATA[", "<unterminated_tag_syntax type=\"cdata_section\" offset=\"0\"/>"},
        {"<!DOCTYPE r", "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>"},
        {"<!DOCTYPE r [<!--", "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>"},
        {"<!DOCTYPE r [<!X>]>", "<doctype_tag_syntax offset=\"0\"/>"},
        {"<!DOCTYPE r [<!DOCTYPE>]>", "<doctype_tag_syntax offset=\"0\"/>"},
        {"<!DOCTYPE r [<![CDATA[x]]>]>", "<doctype_tag_syntax offset=\"0\"/>"},
        {"<!DOCTYPE r [<!X",
         "<doctype_tag_syntax offset=\"0\"/><unterminated_tag_syntax type=\"document_type\" offset=\"0\"/>"},
        {"<a/>", ""},
        {"text", ""},
    };
    for (const ReportCase& c : cases) {
        // Only one node is read per case, so errors in anything after it would go unnoticed here.
        const PaddedText scannerText = xmltest::Scannable(c.text);
        MarkupScanner scanner(scannerText.Data());
        MarkupNode node;
        scanner.ReadNode(node);
        EXPECT_EQ(resultlog::Text(node.issues), c.report) << "text: " << c.text;
    }
}

TEST(ReadNode, ErrorsInsideADocumentTypeLeaveItADocumentType) {
    const PaddedText scannerText = xmltest::Scannable("<!DOCTYPE r [<!X>]><r/>");
    MarkupScanner scanner(scannerText.Data());
    MarkupNode node;
    EXPECT_EQ(scanner.ReadNode(node), NodeDocumentType);
    // 13 bytes up to and including '[', 4 for "<!X>" and 2 for "]>" make 19: the inner '>' does
    // not end the node.
    EXPECT_EQ(node.length, 19);
    EXPECT_EQ(scanner.ReadNode(node), NodeElement);
    // The same MarkupNode is passed again, so this also checks that ReadNode clears the issues
    // left by the previous node.
    EXPECT_EQ(resultlog::Text(node.issues), "");
}

TEST(ReadNode, ReportsOffsetsOfLaterNodes) {
    const std::vector<Node> nodes = ReadAll("<r>x<1></r>");
    // Fatal on purpose, because nodes[2] below would be out of range if fewer nodes came back.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[2].kind, NodeError);
    EXPECT_EQ(nodes[2].offset, 4);
    EXPECT_EQ(nodes[2].report, "<first_tag_syntax offset=\"4\"/>");
}

// After ReadNode the token still selects the tag's name, so a caller can use it without scanning
// again. This name is cut more loosely than ScanName's tokens: '=', '"' and '?' stay in it, as in
// "a=b" and "a?". Whitespace right after "</" gives an empty name, not the word that follows.
TEST(ReadNode, LeavesTheTokenOnTheName) {
    struct Case {
        const char* text;
        NodeKind kind;
        const char* name;
    };
    const Case cases[] = {
        {"<abc x='1'>", NodeElement, "abc"},
        {"<a=b>", NodeElement, "a=b"},
        {"<a\"b/>", NodeElement, "a\"b"},
        {"<ns:tag/>", NodeElement, "ns:tag"},
        {"</abc >", NodeEndTag, "abc"},
        {"</ abc>", NodeEndTag, ""},
        {"</>", NodeEndTag, ""},
        {"<?xml version='1.0'?>", NodeProcessingInstruction, "xml"},
        {"<?a?>", NodeProcessingInstruction, "a?"},
    };
    for (const Case& c : cases) {
        const PaddedText scannerText = xmltest::Scannable(c.text);
        MarkupScanner scanner(scannerText.Data());
        MarkupNode node;
        EXPECT_EQ(scanner.ReadNode(node), c.kind) << c.text;
        EXPECT_EQ(scanner.TokenText(), c.name) << c.text;
    }
}

// A lead byte of code page 936 takes the next byte with it, whatever it is;
// on code page 1252 the same bytes are two characters.
TEST(ReadNode, MovesByWholeCharactersOfTheAnsiCodePage) {
    const std::string nameWithTrailSlash = "<a\xD5\x2F>";  // 0xD5 0x2F: lead byte then '/'
    // 0xD5 0x3D: a lead byte and '='; on 1252 the '=' lets the apostrophe open a value.
    const std::string tagWithTrailEquals = "<a b\xD5=' >'>";
    {
        // The page is set before any text is scanned, and the enclosing block ends its effect
        // before the 1252 half starts.
        AnsiCodePage cp(936);
        if (AnsiCodePage::Is(936)) {
            // The '/' after the lead byte belongs to the name.
            const PaddedText scannerText = xmltest::Scannable(nameWithTrailSlash);
            MarkupScanner scanner(scannerText.Data());
            MarkupNode node;
            EXPECT_EQ(scanner.ReadNode(node), NodeElement);
            // The three bytes are 'a', 0xD5 and the '/' taken as its second byte. With the '/'
            // used up, nothing is left to mark the element as empty.
            EXPECT_EQ(scanner.TokenLength(), 3);
            EXPECT_EQ(node.nodeFlags, 0u);
            // The '=' inside the two-byte character starts no value, so
            // the apostrophe is ordinary and the first '>' closes the tag.
            EXPECT_EQ(Shape(tagWithTrailEquals), "1:9 2:2");
            // A lead byte just before the terminating NUL stands alone.
            EXPECT_EQ(Shape(std::string("x\xD5")), "2:2");
        }
    }
    {
        AnsiCodePage cp(1252);
        if (AnsiCodePage::Is(1252)) {
            const PaddedText scannerText = xmltest::Scannable(nameWithTrailSlash);
            MarkupScanner scanner(scannerText.Data());
            MarkupNode node;
            EXPECT_EQ(scanner.ReadNode(node), NodeElement);
            // Now the name is only 'a' and 0xD5, and the free '/' before '>' sets EmptyElement.
            EXPECT_EQ(scanner.TokenLength(), 2);
            EXPECT_EQ(node.nodeFlags, EmptyElement);
            // Here the apostrophe opens a value that holds the first '>'.
            EXPECT_EQ(Shape(tagWithTrailEquals), "1:11");
        }
    }
}

// Zero means equal, and the third argument is the number of bytes compared, so "abc" and "abd"
// match over 2. Folding applies up to the first byte from 0x80 up that both names share; behind it
// letters must match exactly, which is why "Name" and "NAME" differ after 0xD6 0xD0 but "Ab" and
// "aB" match before 0xD6.
TEST(CompareNames, FoldsAsciiLettersUntilASharedNonAsciiByte) {
    EXPECT_EQ(CompareNames("Name", "NAME", 4, true), 0);
    EXPECT_NE(CompareNames("Name", "NAME", 4, false), 0);
    EXPECT_EQ(CompareNames("abc", "abd", 2, false), 0);
    EXPECT_NE(CompareNames("a_c", "A@C", 3, true), 0);  // '_' and '@' are not letters
    EXPECT_NE(CompareNames("\xD6\xD0Name", "\xD6\xD0NAME", 6, true), 0);
    EXPECT_EQ(CompareNames("\xD6\xD0Name", "\xD6\xD0Name", 6, true), 0);
    EXPECT_EQ(CompareNames("Ab\xD6", "aB\xD6", 3, true), 0);
}

// ScanName skips leading whitespace and then takes either a run of name characters or a single
// delimiter, which is why '=' and the apostrophe come back as tokens of their own.
TEST(ScannerTokens, SkipWhitespaceAndScanName) {
    const PaddedText scannerText = xmltest::Scannable(" \t\r\nname='v'/>  ");
    MarkupScanner scanner(scannerText.Data());
    EXPECT_TRUE(scanner.ScanName());
    EXPECT_EQ(scanner.TokenText(), "name");
    EXPECT_TRUE(scanner.ScanName());
    EXPECT_EQ(scanner.TokenText(), "=");
    EXPECT_TRUE(scanner.ScanName());
    EXPECT_EQ(scanner.TokenText(), "'");
    EXPECT_TRUE(scanner.ScanName());
    EXPECT_EQ(scanner.TokenText(), "v");
    // Position 14 is just past the '>', with only the two trailing spaces left before the NUL at
    // 16.
    scanner.pos = 14;
    EXPECT_FALSE(scanner.SkipWhitespace());
    // tokenEnd is the last byte of the token, not one past it, so an empty token at 16 has its end
    // at 15.
    EXPECT_EQ(scanner.tokenStart, 16);
    EXPECT_EQ(scanner.tokenEnd, 15);
    EXPECT_EQ(scanner.TokenText(), "");
    EXPECT_FALSE(scanner.ScanName());

    const PaddedText delimitersText = xmltest::Scannable("a;b\\c!d?e<f");
    MarkupScanner delimiters(delimitersText.Data());
    std::string names;
    while (delimiters.ScanName()) names += delimiters.TokenText() + "|";
    EXPECT_EQ(names, "a|;|b|\\|c|!|d|?|e|<|f|");
}

// The argument may be the front of a longer expression: it is compared up to '/', '[', '=' or a
// space. Both sides must end together, so neither "items" nor "ite" matches "item".
TEST(ScannerTokens, TokenEqualsStopsAtMatchTerminators) {
    const PaddedText scannerText = xmltest::Scannable("item rest");
    MarkupScanner scanner(scannerText.Data());
    ASSERT_TRUE(scanner.ScanName());
    EXPECT_TRUE(scanner.TokenEquals("item"));
    EXPECT_TRUE(scanner.TokenEquals("item/x"));
    EXPECT_TRUE(scanner.TokenEquals("item[2]"));
    EXPECT_TRUE(scanner.TokenEquals("item=1"));
    EXPECT_TRUE(scanner.TokenEquals("item z"));
    EXPECT_FALSE(scanner.TokenEquals("items"));
    EXPECT_FALSE(scanner.TokenEquals("ite"));
    EXPECT_FALSE(scanner.TokenEquals("ITEM"));
    // The flag is read at each comparison, so setting it on a scanner already in use takes effect
    // at once.
    scanner.flags |= IgnoreNameCase;
    EXPECT_TRUE(scanner.TokenEquals("ITEM"));
}

// For a case with found false, the token and quoted columns are not checked; only pos can say more
// about where the search stopped.
struct AttributeCase {
    const char* tag;   // text after the '<'
    const char* name;  // null: the first attribute
    bool found;
    const char* token;
    bool quoted;
    int32_t pos;  // scan position afterwards, -1 for "not checked"
};

// The first word is passed over as the tag's name, so "version" is not found in " version='1.0'?>"
// although the same call finds "encoding" behind it. Of two attributes with one name the first
// wins. A failed search stops on the tag's end, never in a later tag: looking for "y" in "a
// x=>text<b x='1'>" stops at 4, on the first '>'. A null name selects the first attribute's name,
// not its value.
TEST(ScannerTokens, FindAttribute) {
    const AttributeCase cases[] = {
        {"a x=1 y='2'>", "y", true, "2", true, -1},
        {"a x=1 y='2'>", "x", true, "1", false, -1},
        {"a x=1 y='2'>", "z", false, "", false, 11},
        {"a flag x=1>", "flag", true, "flag", false, 6},
        {"a x=1 flag>", "flag", true, "flag", false, 10},
        {"a x = \"1 2\" >", "x", true, "1 2", true, -1},
        {"a xy=1>", "x", false, "", false, 6},
        {"a x=1 x=2>", "x", true, "1", false, -1},
        {"a/>", "x", false, "", false, 1},
        {"a x='1' />", "y", false, "", false, 7},
        // As the declaration reader uses it: from just after "<?xml".
        {" version='1.0' encoding='GB2312'?>", "encoding", true, "GB2312", true, -1},
        {" version='1.0'?>", "version", false, "", false, 14},
        {"a x=1 y=2>", nullptr, true, "x", false, 3},
        {"a>", nullptr, false, "", false, 1},
        {"a x=>", "x", true, ">", false, -1},
        {"a x=>text<b x='1'>", "y", false, "", false, 4},
        {"a x", "x", true, "x", false, 3},
        {"a x=", "x", true, "", false, 4},
        {"a 'q' x=1>", "x", true, "1", false, -1},
        {"a x 'v'>", "x", true, "x", false, 3},
    };
    for (const AttributeCase& c : cases) {
        const PaddedText scannerText = xmltest::Scannable(c.tag);
        MarkupScanner scanner(scannerText.Data());
        const AttributeMatch match = scanner.FindAttribute(c.name);
        EXPECT_EQ(match.found, c.found) << c.tag;
        if (c.found) {
            EXPECT_EQ(scanner.TokenText(), c.token) << c.tag;
            EXPECT_EQ(match.quoted, c.quoted) << c.tag;
            // The token is the name exactly when there is no value to select.
            EXPECT_EQ(match.bare, scanner.tokenStart == match.nameStart) << c.tag;
        }
        // Checked for found and missing attributes alike, as callers may go on scanning from this
        // position.
        if (c.pos >= 0) {
            EXPECT_EQ(scanner.pos, c.pos) << c.tag;
        }
    }
}

// Case folding comes from the flags given to the scanner, not from the call. In "a Name='1'>" the
// match also gives the whitespace before the name, at 1, apart from the name itself, at 2.
TEST(ScannerTokens, FindAttributeFollowsTheDocumentCaseOption) {
    const PaddedText exactText = xmltest::Scannable("a Name='1'>");
    MarkupScanner exact(exactText.Data());
    EXPECT_FALSE(exact.FindAttribute("NAME"));
    const PaddedText foldedText = xmltest::Scannable("a Name='1'>");
    MarkupScanner folded(foldedText.Data(), 0, IgnoreNameCase);
    const AttributeMatch match = folded.FindAttribute("NAME");
    EXPECT_TRUE(match.found);
    EXPECT_EQ(folded.TokenText(), "1");
    EXPECT_EQ(match.spaceStart, 1);
    EXPECT_EQ(match.nameStart, 2);
}

}  // namespace
