/*
 * Checks which tooltip text an icon shows and how that text is cut to a limit counted in UTF-16
 * units. Wide text in the run state wins; when it is empty, the ANSI text of the saved state is
 * converted instead. That conversion depends on the code page, so the fixture asks for 936 before
 * each test and puts the setting back to 0 afterwards.
 */
#include "trayicons/model/wide_tooltip.h"

#include "platform/text_services.h"
#include "trayicons/model/tray_icon_state.h"

#include <gtest/gtest.h>

namespace {

// Natively the code page can be chosen; on Windows it is the system's.
class WideTooltipTest : public ::testing::Test {
protected:
    void SetUp() override { textsvc::SetAnsiCodePage(936); }
    void TearDown() override { textsvc::SetAnsiCodePage(0); }
    bool Is936() const { return textsvc::AnsiCodePage() == 936; }
};

const std::u16string Mixed = u"\U0001F600 \uD55C\uAD6D\uC5B4 \u4E2D ok";   // 😀 한국어 中 ok

TEST_F(WideTooltipTest, TheShellsFormWinsAndARecordFromTheStateFileConvertsItsAnsiForm) {
    struct Case { const char* name; std::string tips; std::u16string wideTips; std::u16string shown; };
    const Case cases[] = {
        {"as the shell held it", "?? ??? \xD6\xD0 ok", Mixed, Mixed},
        {"from the state file", "ok \x7F", u"", u"ok \x7F"},
        {"no tooltip", "", u"", u""},
    };
    for (const Case& c : cases) {
        TrayIconState state;
        state.tips = c.tips;
        TrayIconRunState run;
        run.wideTips = c.wideTips;
        EXPECT_EQ(WideTooltip(state, run), c.shown) << c.name;
    }
    // The bytes D6 D0 stand for U+4E2D on 936 only, so the expectation below holds on no other
    // page.
    if (!Is936()) return;
    TrayIconState saved;
    saved.tips = "?? ??? \xD6\xD0 ok";   // what the state file keeps of Mixed
    EXPECT_EQ(WideTooltip(saved, TrayIconRunState()), u"?? ??? \u4E2D ok");
}

// After 126 units a pair would fill places 127 and 128, so a limit of 127 drops it whole and keeps
// 126. After 125 units it ends exactly at 127 and stays.
TEST_F(WideTooltipTest, CutNeverSplitsASurrogatePair) {
    const std::u16string x126(126, u'x');
    struct Case { std::u16string text; size_t limit; std::u16string kept; };
    const Case cases[] = {
        {x126 + u"ab", 127, x126 + u"a"},
        {x126 + u"\U0001F600", 127, x126},                       // would split 😀
        {x126 + u"a\U0001F600", 127, x126 + u"a"},
        {std::u16string(125, u'x') + u"\U0001F600", 127, std::u16string(125, u'x') + u"\U0001F600"},
        {Mixed, 127, Mixed},
        {u"\U0001F600", 1, u""},
        {u"abc", 0, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(CutWideText(c.text, c.limit), c.kept) << c.limit << " of " << c.text.size();
}

}  // namespace
