// LogResult: entry form, attribute names and order, updates, the size limit.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_services.h"
#include "xml/result_entries.h"
#include "xml/xml_document.h"

namespace {

// One log runs through all four calls, so each expectation builds on what the call before it left.
TEST(LogResult, AppendsAndUpdatesEntries) {
    std::string log;
    // The flags name the attributes: LogEncoding labels the text and LogLength the first number.
    // The second number is -1, so no offset2 is written.
    CXmlDocument::LogResult(log, "read", "UTF-8", LogEncoding | LogLength, 120, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"120\"/>");
    CXmlDocument::LogResult(log, "lone_end_tag", "item", 0, 57, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"120\"/><lone_end_tag tagname=\"item\" offset=\"57\"/>");
    // A null value in an update keeps the stored text: length goes from 120 to 118, encoding stays
    // UTF-8, and the entry keeps its place ahead of lone_end_tag.
    CXmlDocument::LogResult(log, "read", nullptr, LogUpdate | LogLength, 118, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"118\"/><lone_end_tag tagname=\"item\" offset=\"57\"/>");
    // An update can also add an attribute the entry lacked: offset changes from 57 to 9 in place
    // and offset2 is put behind it.
    CXmlDocument::LogResult(log, "lone_end_tag", nullptr, LogUpdate, 9, 10);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"118\"/><lone_end_tag tagname=\"item\" offset=\"9\" offset2=\"10\"/>");
}

// One call on an empty log and the exact entry it must leave. A null value writes no text
// attribute, while an empty string writes one with an empty value.
struct EntryCase {
    const char* name;
    const char* value;
    uint32_t flags;
    int32_t number;
    int32_t number2;
    const char* entry;
};

// When flags compete, one name wins: LogType, then LogEncoding, then LogMessage for the text;
// LogNumber, then LogCount, then LogLength for the number. Without them the names are tagname and
// offset. A plain offset of -1 is left out, but under LogCount or LogNumber -1 is a value and is
// written.
TEST(LogResult, ChoosesAttributeNamesFromTheFlags) {
    const EntryCase cases[] = {
        {"bom", nullptr, 0, -1, -1, "<bom/>"},
        {"bom", nullptr, 0, 12, -1, "<bom offset=\"12\"/>"},
        {"bom", nullptr, LogCount, -1, -1, "<bom count=\"-1\"/>"},
        {"e", "a<b&c", 0, -1, -1, "<e tagname=\"a&lt;b&amp;c\"/>"},
        {"e", "q\"", 0, -1, -1, "<e tagname=\"q&quot;\"/>"},
        {"e", "", LogEncoding, -1, -1, "<e encoding=\"\"/>"},
        {"file_error", "Not found", LogMessage | LogNumber, 2, -1, "<file_error msg=\"Not found\" n=\"2\"/>"},
        {"unterminated_tag_syntax", "comment", LogType, 4, -1,
         "<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>"},
        {"e", "t", LogType | LogEncoding | LogMessage, 1, -1, "<e type=\"t\" offset=\"1\"/>"},
        {"e", "t", LogEncoding | LogMessage, 1, -1, "<e encoding=\"t\" offset=\"1\"/>"},
        {"e", nullptr, LogNumber | LogCount | LogLength, -1, -1, "<e n=\"-1\"/>"},
        {"e", nullptr, LogCount | LogLength, 3, -1, "<e count=\"3\"/>"},
        {"e", nullptr, 0, -1, 5, "<e offset2=\"5\"/>"},
        {"e", "x", 0, 1, 2, "<e tagname=\"x\" offset=\"1\" offset2=\"2\"/>"},
    };
    for (const EntryCase& c : cases) {
        std::string log;
        CXmlDocument::LogResult(log, c.name, c.value, c.flags, c.number, c.number2);
        EXPECT_EQ(log, c.entry) << c.name;
    }
}

TEST(LogResult, UpdatesOnlyTheFirstEntryOfTheName) {
    std::string log = "<a n=\"1\"/><b/><a n=\"2\"/>";
    CXmlDocument::LogResult(log, "a", nullptr, LogUpdate | LogNumber, 7, -1);
    EXPECT_EQ(log, "<a n=\"7\"/><b/><a n=\"2\"/>");
    // An update that finds no entry of that name is dropped; it does not fall back to appending
    // one.
    CXmlDocument::LogResult(log, "missing", "x", LogUpdate | LogNumber, 7, -1);
    EXPECT_EQ(log, "<a n=\"7\"/><b/><a n=\"2\"/>");
    // The entry grows in the middle of the log, so the one behind it must shift without damage.
    // The -1 adds no offset here.
    CXmlDocument::LogResult(log, "b", "v", LogUpdate | LogEncoding, -1, -1);
    EXPECT_EQ(log, "<a n=\"7\"/><b encoding=\"v\"/><a n=\"2\"/>");
}

TEST(LogResult, StopsAtOneThousandBytes) {
    // The markup around the value takes 9 bytes, 6 before it and 3 after, so 990 letters make a
    // log of 999 bytes.
    std::string log = "<x v=\"" + std::string(999 - 9, 'v') + "\"/>";
    ASSERT_EQ(log.size(), 999u);
    CXmlDocument::LogResult(log, "bom", nullptr, 0, -1, -1);
    // The limit is tested against the size before the write: at 999 bytes the 6-byte entry still
    // goes in whole, which takes the log past 1000.
    EXPECT_EQ(log.size(), 1005u);
    EXPECT_EQ(log.substr(999), "<bom/>");
    const std::string full = log;
    CXmlDocument::LogResult(log, "bom", nullptr, 0, -1, -1);
    // Once the log is past the limit, updates are refused like appends, even though an entry named
    // x exists.
    CXmlDocument::LogResult(log, "x", "new", LogUpdate, -1, -1);
    EXPECT_TRUE(log == full);
}

TEST(LogResult, ManyEntriesStayFlatAndInOrder) {
    std::string log;
    // Ten entries of 10 bytes and thirty of 11 make 430 bytes, so the size limit drops none of
    // them.
    for (int i = 0; i < 40; ++i) CXmlDocument::LogResult(log, "e", nullptr, LogNumber, i, -1);
    // The log is parsed as a document itself. Its entries are siblings at the top level, so the
    // one complaint expected is about the root having a sibling.
    CXmlDocument entries(log.c_str());
    EXPECT_EQ(entries.ResultLog(), "<root_has_sibling/>");
    int count = 0;
    for (ElementId id = entries.Record(0).firstChild; id; id = entries.Record(id).nextSibling) ++count;
    EXPECT_EQ(count, 40);
    EXPECT_EQ(log.substr(0, 24), "<e n=\"0\"/><e n=\"1\"/><e n");
}

}  // namespace

// The engine's typed entries are written directly; they must read exactly as
// LogResult would have written them, behind an empty log and behind one just
// short of the limit, for texts with markup characters, quotes and characters
// of two bytes, and for a text ending in a lone lead byte (left out).
TEST(ResultEntries, ReadAsLogResultWritesThem) {
    // Pairs a typed problem or event with the name and flags that make LogResult write the same
    // entry. Where hasText is false, the typed entry is still given a text and must ignore it.
    struct Kind {
        ParseProblem problem;
        FileEvent event;  // used when problem is None
        const char* name;
        uint32_t flags;
        bool hasText;
    };
    const Kind kinds[] = {
        {ParseProblem::LoneEndTag, {}, "lone_end_tag", 0, true},
        {ParseProblem::EndTagTooLong, {}, "end_tag_too_long", 0, false},
        {ParseProblem::UnendedStartTag, {}, "unended_start_tag", 0, true},
        {ParseProblem::StartTagTooLong, {}, "start_tag_too_long", 0, false},
        {ParseProblem::NestingTooDeep, {}, "nesting_too_deep", 0, false},
        {ParseProblem::CommentTagSyntax, {}, "comment_tag_syntax", 0, false},
        {ParseProblem::DoctypeTagSyntax, {}, "doctype_tag_syntax", 0, false},
        {ParseProblem::CDataSectionSyntax, {}, "cdata_section_syntax", 0, false},
        {ParseProblem::ExclamationTagSyntax, {}, "exclamation_tag_syntax", 0, false},
        {ParseProblem::FirstTagSyntax, {}, "first_tag_syntax", 0, false},
        {ParseProblem::UnterminatedTagSyntax, {}, "unterminated_tag_syntax", LogType, true},
        {ParseProblem::DocumentTooLarge, {}, "document_too_large", 0, false},
        {ParseProblem::RootHasSibling, {}, "root_has_sibling", 0, false},
        {ParseProblem::NoRootElement, {}, "no_root_element", 0, false},
        {ParseProblem::None, FileEvent::FileError, "file_error", LogMessage | LogNumber, true},
        {ParseProblem::None, FileEvent::ByteOrderMark, "bom", 0, false},
        {ParseProblem::None, FileEvent::Read, "read", LogEncoding | LogLength, true},
        {ParseProblem::None, FileEvent::NullsRemoved, "nulls_removed", LogCount, false},
        {ParseProblem::None, FileEvent::EndianSwap, "endian_swap", 0, false},
        {ParseProblem::None, FileEvent::ConvertedTo, "converted_to", LogEncoding | LogLength, true},
        {ParseProblem::None, FileEvent::ConversionLoss, "conversion_loss", 0, false},
        {ParseProblem::None, FileEvent::Utf8Detection, "utf8_detection", 0, false},
    };
    // The same bytes read differently by code page: 0xD6 starts a two-byte character in 936 but is
    // a letter of its own in 1252.
    const char* const texts[] = {"", "item", "a<b>&\"q\"'", "\xD6\xD0n", "\xD6\"x", "x\xD6", "\x81\x40\xFE\xFE"};
    const bool parseNumbers[] = {true, false};
    // Grows in steps of 6 bytes and stops below the limit: with a limit of 1000 it ends at 996, so
    // one more entry is still accepted.
    std::string nearlyFull;
    while (nearlyFull.size() < CXmlDocument::ResultLogLimit - 7) nearlyFull += "<bom/>";
    for (unsigned codePage : {936u, 1252u}) {
        textsvc::SetAnsiCodePage(codePage);
        // A code page that did not take effect is skipped, since the texts would then be tested
        // under another one.
        if (textsvc::AnsiCodePage() != codePage) continue;
        for (const Kind& k : kinds) {
            for (const char* text : texts) {
                for (bool hasOffset : parseNumbers) {
                    // The third log is already past the limit, so there both writers must leave it
                    // as it was.
                    for (const std::string& before : {std::string(), nearlyFull, nearlyFull + "<bom/>"}) {
                        const int32_t number = hasOffset ? 17 : -1;
                        // Only an unended start tag is given a second number; for the other kinds
                        // -1 keeps offset2 out of the entry.
                        const int32_t number2 = k.problem == ParseProblem::UnendedStartTag ? 23 : -1;
                        std::string typed = before;
                        if (k.problem != ParseProblem::None)
                            resultlog::Append(typed, ParseIssue{k.problem, number, number2, text});
                        else if (hasOffset)  // file entries carry a number where their kind has one
                            resultlog::Append(typed, FileEntry{k.event, k.flags ? number : -1, text});
                        else
                            continue;
                        std::string written = before;
                        // Without a flag LogResult would write 17 as an offset, which file entries
                        // of these kinds do not have, so it gets -1 just as the typed entry does.
                        const int32_t logged = k.problem == ParseProblem::None && !k.flags ? -1 : number;
                        CXmlDocument::LogResult(written, k.name, k.hasText ? text : nullptr, k.flags, logged, number2);
                        EXPECT_EQ(typed, written) << k.name << " " << text << " cp " << codePage;
                    }
                }
            }
        }
    }
    // The code page outlives the loop, so it is set again before other tests run.
    textsvc::SetAnsiCodePage(0);
}
