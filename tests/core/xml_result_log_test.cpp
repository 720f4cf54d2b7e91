// LogResult: entry form, attribute names and order, updates, the size limit.
#include <gtest/gtest.h>

#include <string>

#include "xml/xml_document.h"

namespace {

TEST(LogResult, AppendsAndUpdatesEntries) {
    std::string log;
    CXmlDocument::LogResult(log, "read", "UTF-8", LogEncoding | LogLength, 120, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"120\"/>");
    CXmlDocument::LogResult(log, "lone_end_tag", "item", 0, 57, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"120\"/><lone_end_tag tagname=\"item\" offset=\"57\"/>");
    CXmlDocument::LogResult(log, "read", nullptr, LogUpdate | LogLength, 118, -1);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"118\"/><lone_end_tag tagname=\"item\" offset=\"57\"/>");
    CXmlDocument::LogResult(log, "lone_end_tag", nullptr, LogUpdate, 9, 10);
    EXPECT_EQ(log, "<read encoding=\"UTF-8\" length=\"118\"/><lone_end_tag tagname=\"item\" offset=\"9\" offset2=\"10\"/>");
}

struct EntryCase {
    const char* name;
    const char* value;
    uint32_t flags;
    int32_t number;
    int32_t number2;
    const char* entry;
};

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
    CXmlDocument::LogResult(log, "missing", "x", LogUpdate | LogNumber, 7, -1);
    EXPECT_EQ(log, "<a n=\"7\"/><b/><a n=\"2\"/>");
    CXmlDocument::LogResult(log, "b", "v", LogUpdate | LogEncoding, -1, -1);
    EXPECT_EQ(log, "<a n=\"7\"/><b encoding=\"v\"/><a n=\"2\"/>");
}

TEST(LogResult, StopsAtOneThousandBytes) {
    std::string log = "<x v=\"" + std::string(999 - 9, 'v') + "\"/>";
    ASSERT_EQ(log.size(), 999u);
    CXmlDocument::LogResult(log, "bom", nullptr, 0, -1, -1);
    EXPECT_EQ(log.size(), 1005u);
    EXPECT_EQ(log.substr(999), "<bom/>");
    const std::string full = log;
    CXmlDocument::LogResult(log, "bom", nullptr, 0, -1, -1);
    CXmlDocument::LogResult(log, "x", "new", LogUpdate, -1, -1);
    EXPECT_TRUE(log == full);
}

TEST(LogResult, ManyEntriesStayFlatAndInOrder) {
    std::string log;
    for (int i = 0; i < 40; ++i) CXmlDocument::LogResult(log, "e", nullptr, LogNumber, i, -1);
    CXmlDocument entries(log.c_str());
    EXPECT_EQ(entries.ResultLog(), "<root_has_sibling/>");
    int count = 0;
    for (ElementId id = entries.Record(0).firstChild; id; id = entries.Record(id).nextSibling) ++count;
    EXPECT_EQ(count, 40);
    EXPECT_EQ(log.substr(0, 24), "<e n=\"0\"/><e n=\"1\"/><e n");
}

}  // namespace
