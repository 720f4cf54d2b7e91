// Making text safe for markup: entity references and CDATA sections.
#include "xml/xml_document.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Is936() { return textsvc::AnsiCodePage() == 936; }

struct EscapeCase {
    const char* input;
    uint32_t flags;
    const char* expected;
};

const uint32_t Keep = EscapeKeepReferences;
const uint32_t Quotes = EscapeQuotes;

TEST(EscapeText, ReplacesMarkupCharactersByMode) {
    const EscapeCase cases[] = {
        {"", 0, ""},
        {"", Keep | Quotes, ""},
        {"plain", 0, "plain"},
        {"a<b>&c", 0, "a&lt;b&gt;&amp;c"},
        {"\"'", 0, "\"'"},
        {"\"'", Quotes, "&quot;&apos;"},
        {"it's", Quotes, "it&apos;s"},
        {"<\">", Quotes, "&lt;&quot;&gt;"},
        // Control characters and bytes from 0x80 up pass unchanged.
        {"\x01\t\r\n\x7F\xFF", Quotes, "\x01\t\r\n\x7F\xFF"},
        // Bits other than the two flags mean nothing here.
        {"<'&amp;", ~(Keep | Quotes), "&lt;'&amp;amp;"},
        {"<'&amp;", 0xFFFFFFFFu, "&lt;&apos;&amp;"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(EscapeText(c.input, c.flags), c.expected) << c.input << " flags " << c.flags;
}

TEST(EscapeText, KeepsOnlyWellFormedReferences) {
    const EscapeCase cases[] = {
        {"&amp;", 0, "&amp;amp;"},   // without the flag, escaped again
        {"&amp;", Keep, "&amp;"},
        {"&lt;&#65;&#x41;", Keep, "&lt;&#65;&#x41;"},
        {"&a-b.c:d_9;&:x;&_;", Keep, "&a-b.c:d_9;&:x;&_;"},
        {"&;", Keep, "&amp;;"},              // ';' cannot start a reference
        {"&a b;", Keep, "&amp;a b;"},
        {"&abc", Keep, "&amp;abc"},          // the text ends first
        {"&", Keep, "&amp;"},
        {"&&lt;", Keep, "&amp;&lt;"},
        {"&##;", Keep, "&amp;##;"},          // '#' only starts a reference
        {"&-a;&.a;&9;", Keep, "&amp;-a;&amp;.a;&amp;9;"},
        {"&a<b;", Keep, "&amp;a&lt;b;"},     // the rest is escaped normally
        {"&a'b;", Keep | Quotes, "&amp;a&apos;b;"},
        {"&quot;\"", Keep | Quotes, "&quot;&quot;"},
        {"&\xC4\xE3;&a\xC4\xE3;", Keep, "&\xC4\xE3;&a\xC4\xE3;"},   // non-ASCII names are kept
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(EscapeText(c.input, c.flags), c.expected) << c.input << " flags " << c.flags;
}

TEST(EscapeText, TwoByteCharactersAreCopiedWhole) {
    // In code page 936 a lead byte takes the next byte with it, whatever it is.
    EXPECT_EQ(EscapeText("\x81<", 0), Is936() ? "\x81<" : "\x81&lt;");
    EXPECT_EQ(EscapeText("\x81'", Quotes), Is936() ? "\x81'" : "\x81&apos;");
    // ... so here the ';' belongs to the character and the reference never ends.
    EXPECT_EQ(EscapeText("&a\x81;", Keep), Is936() ? "&amp;a\x81;" : "&a\x81;");
    // A lead byte before the end of the text stands alone.
    EXPECT_EQ(EscapeText("<\x81", 0), "&lt;\x81");
    EXPECT_EQ(EscapeText("\xD6\xD0\xCE\xC4<", 0), "\xD6\xD0\xCE\xC4&lt;");
}

TEST(EscapeText, GrowsBeyondTheFirstReservation) {
    // 100 '<' need 400 bytes, more than the 117 reserved at first.
    const std::string hundred(100, '<');
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "&lt;";
    const std::string escaped = EscapeText(hundred.c_str(), 0);
    EXPECT_EQ(escaped, expected);
    EXPECT_GE(escaped.capacity(), 400u);

    // A kept reference longer than any replacement, met when the output is
    // already past its first reservation.
    const std::string reference = "&" + std::string(300, 'r') + ";";
    const std::string input = std::string(200, '>') + reference + "<";
    std::string wanted;
    for (int i = 0; i < 200; ++i) wanted += "&gt;";
    wanted += reference + "&lt;";
    EXPECT_EQ(EscapeText(input.c_str(), Keep), wanted);

    // Text full of apostrophes in attribute mode: six bytes for each.
    const std::string quotes(5000, '\'');
    EXPECT_EQ(EscapeText(quotes.c_str(), Quotes).size(), 30000u);
}

TEST(WrapCData, SplitsEveryClosingSequence) {
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"", "<![CDATA[]]>"},
        {"a<b>&c", "<![CDATA[a<b>&c]]>"},
        {"a]]>b", "<![CDATA[a]]]]><![CDATA[>b]]>"},
        {"]]>]]>", "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
        {"a]]]>b", "<![CDATA[a]]]]]><![CDATA[>b]]>"},
        {"]]", "<![CDATA[]]]]>"},
        {"]>", "<![CDATA[]>]]>"},
        {"]]>", "<![CDATA[]]]]><![CDATA[>]]>"},
        {"\xD6\xD0]]>\xCE\xC4", "<![CDATA[\xD6\xD0]]]]><![CDATA[>\xCE\xC4]]>"},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapCData(c.input), c.expected) << c.input;
}

}  // namespace
