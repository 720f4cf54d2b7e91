#include "trayicons/model/tray_icon_state.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

namespace {

TrayIconState Icon(const std::string& path, uint32_t hWnd, uint32_t uID = 1, uint32_t message = 0x400,
                   const std::string& tips = "tip", uint32_t hIcon = 0x10) {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = 1;
    state.hWnd = hWnd;
    state.hIcon = hIcon;
    state.uID = uID;
    state.uCallbackMessage = message;
    return state;
}

std::vector<uint32_t> Windows(const TrayIconStateTable& table) {
    std::vector<uint32_t> result;
    for (size_t i = 0; i < table.Count(); ++i) result.push_back(table[i].hWnd);
    return result;
}

TEST(TrayIconStateTable, StorageMovesOnlyWhenAnAppendOutgrowsTheBlock) {
    TrayIconStateTable table;
    EXPECT_EQ(table.SlotAddress(0), nullptr) << "a new table holds no block";
    EXPECT_EQ(table.Append(Icon("a", 1)), 0u);
    EXPECT_EQ(table.Append(Icon("a", 2)), 1u);

    // The block grows by more than one slot at a time: most appends fit in it
    // and keep every record in place; the one that does not moves them all.
    const TrayIconState* block = table.SlotAddress(0);
    size_t moves = 0;
    while (table.Count() < 256) {
        table.Append(Icon("a", uint32_t(table.Count() + 1)));
        if (table.SlotAddress(0) != block) ++moves;
        block = table.SlotAddress(0);
    }
    EXPECT_GT(moves, 0u) << "an append beyond the block moves the records";
    EXPECT_LT(moves, 16u) << "appends within the block keep every record in place";

    const TrayIconState* moved = table.SlotAddress(0);
    const uint32_t second = table[2].hWnd;
    table.Remove(1);
    EXPECT_EQ(table.SlotAddress(0), moved) << "a removal shifts records down inside the block";
    EXPECT_EQ(table[1].hWnd, second);

    table.Empty();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.SlotAddress(0), nullptr) << "emptying frees the block";
}

// A look that finds no icon, with every record's owner window alive and the
// programs of `running` running: shown records of programs not running go at
// once, the others wait for a second look.
void LookWithoutIcons(TrayIconStateTable& table, std::vector<std::string> running) {
    NotificationAreaSnapshot look;
    look.state = NotificationAreaState::Read;
    look.runningPaths = std::move(running);
    for (size_t i = 0; i < table.Count(); ++i) look.windowOwners.emplace(table[i].hWnd, table[i].path);
    table.ApplySnapshot(look);
}

TEST(TrayIconStateTable, ShownRecordsOfProgramsNoLongerRunningGo) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> running;
        std::vector<uint32_t> kept;   // hWnd of the records that stay, record i has hWnd i + 1
    };
    const Case cases[] = {
        {"nothing runs", {"C:\\a.exe", "C:\\b.exe"}, {}, {}},
        {"consecutive stale records", {"C:\\gone1.exe", "C:\\gone2.exe", "C:\\gone3.exe", "C:\\a.exe", "C:\\gone4.exe"},
         {"C:\\a.exe"}, {4}},
        {"letter case is ignored", {"C:\\Program Files\\App.EXE"}, {"c:\\program files\\app.exe"}, {1}},
        {"shared path keeps all its records", {"C:\\a.exe", "C:\\b.exe", "C:\\a.exe"}, {"C:\\A.exe"}, {1, 3}},
        {"placeholder keeps only itself", {"[42]无法获取路径", "C:\\a.exe"}, {"[42]无法获取路径"}, {1}},
        {"empty table", {}, {"C:\\a.exe"}, {}},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        for (size_t i = 0; i < c.records.size(); ++i) table.Append(Icon(c.records[i], uint32_t(i + 1)));
        LookWithoutIcons(table, c.running);
        EXPECT_EQ(Windows(table), c.kept) << c.name;
    }
}

TEST(TrayIconStateTable, RunningPathsFoldDoubleByteCharactersAsWholeCharacters) {
    // Fullwidth A (U+FF21) and fullwidth a (U+FF41) in the ANSI code page.
    const char16_t upper[] = u"\uFF21", lower[] = u"\uFF41";
    char upperBytes[4] = {}, lowerBytes[4] = {};
    bool lost = false;
    const int n = textsvc::WideToMultiByte(textsvc::CodePageAnsi, 0, upper, 1, upperBytes, 4, &lost);
    if (n != 2 || lost) GTEST_SKIP() << "the ANSI code page has no double-byte characters";
    ASSERT_EQ(textsvc::WideToMultiByte(textsvc::CodePageAnsi, 0, lower, 1, lowerBytes, 4, nullptr), 2);

    TrayIconStateTable table;
    table.Append(Icon(std::string("C:\\") + upperBytes + ".exe", 1));
    LookWithoutIcons(table, {std::string("c:\\") + lowerBytes + ".exe"});
    EXPECT_EQ(table.Count(), 1u);

    // A trail byte in the A-Z range is not a letter: 0x81 0x41 stays as it is.
    EXPECT_EQ(textsvc::LowerCaseAnsi("\x81\x41Z"), "\x81\x41z");
}

}  // namespace
