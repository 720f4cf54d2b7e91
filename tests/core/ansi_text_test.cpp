#include "platform/ansi_text.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

namespace {

// Natively the code page can be chosen; on Windows it is the system's.
class AnsiTextTest : public ::testing::Test {
protected:
    void SetUp() override { textsvc::SetAnsiCodePage(936); }
    void TearDown() override { textsvc::SetAnsiCodePage(0); }
    bool Is936() const { return textsvc::AnsiCodePage() == 936; }
};

const std::string Zhong = "\xD6\xD0";  // 中
const std::string Wen = "\xCE\xC4";    // 文

TEST_F(AnsiTextTest, CutKeepsWholeTextsAndCutsSingleBytesAtTheLimit) {
    EXPECT_EQ(CutAnsiText("", 127), "");
    EXPECT_EQ(CutAnsiText(std::string(127, 'a'), 127), std::string(127, 'a'));
    EXPECT_EQ(CutAnsiText(std::string(200, 'a'), 127), std::string(127, 'a'));
    EXPECT_EQ(CutAnsiText("abc", 0), "");
}

TEST_F(AnsiTextTest, CutNeverSplitsADoubleByteCharacter) {
    if (!Is936()) GTEST_SKIP() << "the ANSI code page has no double-byte characters";
    struct Case { std::string text; size_t limit; std::string expected; };
    const Case cases[] = {
        {std::string(126, 'a') + Zhong, 127, std::string(126, 'a')},           // would split 中
        {std::string(125, 'a') + Zhong + "b", 127, std::string(125, 'a') + Zhong},
        {Zhong + Wen, 3, Zhong},
        {Zhong + Wen, 4, Zhong + Wen},
        // A trail byte that looks like a lead byte is still a trail byte.
        {"\xD6\xD6" "\xD0", 2, "\xD6\xD6"},
        // A lead byte at the very end stands alone.
        {"ab\xD6", 3, "ab\xD6"},
    };
    for (const Case& c : cases) EXPECT_EQ(CutAnsiText(c.text, c.limit), c.expected) << c.limit;
}

TEST_F(AnsiTextTest, ContainsMatchesOnlyAtCharacterBoundaries) {
    EXPECT_TRUE(ContainsAnsiText("c:\\apps\\testquillmere.exe", "testquillmere"));
    EXPECT_FALSE(ContainsAnsiText("c:\\apps\\testquill.exe", "testquillmere"));
    EXPECT_TRUE(ContainsAnsiText("anything", ""));
    EXPECT_FALSE(ContainsAnsiText("", "a"));
    if (!Is936()) return;
    // "\x81t" is one character whose trail byte is 't': no match starts there.
    EXPECT_FALSE(ContainsAnsiText("c:\\\x81testquillmer.exe", "testquillmere"));
    EXPECT_FALSE(ContainsAnsiText("\x81t", "t"));
    EXPECT_TRUE(ContainsAnsiText(Zhong + "testquillmere", "testquillmere"));
}

}  // namespace
