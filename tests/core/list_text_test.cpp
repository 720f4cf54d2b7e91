#include "trayicons/list/list_text.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

namespace {

class OneLineTextTest : public ::testing::Test {
protected:
    void SetUp() override { textsvc::SetAnsiCodePage(936); }
    void TearDown() override { textsvc::SetAnsiCodePage(0); }
};

TEST_F(OneLineTextTest, LineBreaksReadAsSpacesAndOtherControlsAreLeftOut) {
    struct Case { std::string text; std::string shown; };
    const Case cases[] = {
        {"", ""},
        {"plain tip", "plain tip"},
        {"line one\r\nline two", "line one line two"},     // one break, one space
        {"a\nb\rc", "a b c"},
        {"a\r\n\r\nb", "a  b"},                            // each break reads as a space
        {"\n\r", "  "},                                    // LF CR is two breaks
        {"col\tcol", "col col"},
        {"bell\x07 and \x1B" "esc", "bell and esc"},
        {"del\x7F" "ete", "delete"},
        {std::string("nul\0inside", 10), "nulinside"},
        {"ends with CR\r", "ends with CR "},
        {"\xD6\xD0\xCE\xC4\r\n\xB2\xE2\xCA\xD4", "\xD6\xD0\xCE\xC4 \xB2\xE2\xCA\xD4"},   // 中文 / 测试
        {"\xD6\xD0\x01\xCE\xC4", "\xD6\xD0\xCE\xC4"},
        {"ab\xD6", "ab\xD6"},                              // a lone lead byte at the end stays
    };
    for (const Case& c : cases) EXPECT_EQ(OneLineText(c.text), c.shown) << c.text;
}

TEST_F(OneLineTextTest, UnicodeTextReadsAsOneLineWithEveryCharacterKept) {
    struct Case { std::u16string text; std::u16string shown; };
    const Case cases[] = {
        {u"", u""},
        {u"😀 한국어 中 ok", u"😀 한국어 中 ok"},
        {u"line one\r\nline two\ttab", u"line one line two tab"},
        {u"\n\r\x07\x7F\x1F" u"😀", u"  😀"},
        {u"中\r", u"中 "},
    };
    for (const Case& c : cases) EXPECT_EQ(OneLineText(c.text), c.shown) << c.text.size();
}

// A path the code page cannot hold is listed whole; one saved with a lost
// character and no short form is marked.
TEST_F(OneLineTextTest, ThePathColumnShowsThePathWholeAndSaysWhenItHasNoShortForm) {
    struct Case {
        const char* recordPath;
        std::u16string whole;
        std::u16string shown;
        bool marked;
    };
    const Case cases[] = {
        {"C:\\Apps\\App.exe", u"", u"C:\\Apps\\App.exe", false},
        {"C:\\Apps\\AC00~1\\App.exe", u"C:\\Apps\\\uAC00\\App.exe", u"C:\\Apps\\\uAC00\\App.exe", false},
        {"C:\\Apps\\?\\App.exe", u"C:\\Apps\\\uAC00\\App.exe", u"C:\\Apps\\\uAC00\\App.exe", true},
        {"C:\\Apps\\?\\App.exe", u"", u"C:\\Apps\\?\\App.exe", true},
    };
    for (const Case& c : cases) {
        TrayIconState state;
        state.path = c.recordPath;
        TrayIconRunState run;
        run.widePath = c.whole;
        EXPECT_TRUE(PathText(state, run) == c.shown) << c.recordPath;
        EXPECT_EQ(PathLacksShortForm(state), c.marked) << c.recordPath;
    }
}

TEST_F(OneLineTextTest, HighBytesOfOneByteCodePagesAreNotControls) {
    textsvc::SetAnsiCodePage(1252);
    EXPECT_EQ(OneLineText("caf\xE9\x80\x81\x9F"), "caf\xE9\x80\x81\x9F");
}

}  // namespace

TEST_F(OneLineTextTest, ATooLongPathKeepsItsStartAndFileNameAndLeavesOutFoldersBetween) {
    // One unit of width per byte, so the cases read as lengths.
    auto bytes = [](const std::string& text) { return int(text.size()); };
    // Under Wine the code page is the system's: 936 keeps 中 whole, 1252 reads single bytes.
    const bool doubleByte = textsvc::IsLeadByte(0xD6);
    struct Case {
        const char* path;
        int room;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\many\\App03.exe", 17, "C:\\many\\App03.exe"},                  // fits: whole
        {"C:\\Program Files\\many\\App03.exe", 24, "C:\\Program ...\\App03.exe"},
        {"C:\\Program Files\\many\\App03.exe", 13, "...\\App03.exe"},        // only the name fits
        {"C:\\Program Files\\many\\App03.exe", 5, "...\\App03.exe"},         // the cell cuts the rest
        {"App03.exe", 4, "App03.exe"},                                    // no folders to leave out
        {"C:\\\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\\App.exe", 16, "C:\\\xD6\xD0...\\App.exe"},   // 中文: whole characters only
        {"C:\\\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\\App.exe", 15, doubleByte ? "C:\\...\\App.exe" : "C:\\\xD6...\\App.exe"},
    };
    for (const Case& c : cases) EXPECT_EQ(ElidePathMiddle(c.path, c.room, bytes), c.shown) << c.path << " in " << c.room;
    // A double-byte character whose trail byte is the backslash's is no folder's end.
    if (doubleByte) {
        EXPECT_EQ(ElidePathMiddle("C:\\folder\\x\xD5\\app.exe", 10, bytes), "...\\x\xD5\\app.exe");
    }
}
