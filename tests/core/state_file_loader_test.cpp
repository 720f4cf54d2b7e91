// Loading the state file: the records come back as saved, and a bad file never
// costs more than the records it spoils.
#include "trayicons/tray_icon_state.h"

#include "platform/text_services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

bool Ansi936() { return textsvc::AnsiCodePage() == 936; }

const char* const Head = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n";

TrayIconState Record(const std::string& path, const std::string& tips, int32_t show, uint32_t hWnd,
                     uint32_t hIcon = 0x10, uint32_t uID = 1, uint32_t message = 0x400) {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = show;
    state.hWnd = hWnd;
    state.hIcon = hIcon;
    state.uID = uID;
    state.uCallbackMessage = message;
    return state;
}

std::string RecordText(const std::string& hWndText, const std::string& bShowText = "True",
                       const std::string& path = "C:\\a.exe") {
    return "  <TrayIconState>\r\n    <path>" + path + "</path>\r\n    <tips>tip</tips>\r\n    <bShow>" + bShowText +
           "</bShow>\r\n    <hWnd>" + hWndText +
           "</hWnd>\r\n    <hIcon>0x00000010</hIcon>\r\n    <uID>0x00000001</uID>\r\n"
           "    <uCallbackMessage>0x00000400</uCallbackMessage>\r\n  </TrayIconState>\r\n";
}

std::string StateFile(const std::string& records) {
    return std::string(Head) + "<TrayIconStates>\r\n" + records + "</TrayIconStates>\r\n";
}

void ExpectSameRecord(const TrayIconState& actual, const TrayIconState& expected) {
    EXPECT_EQ(actual.path, expected.path);
    EXPECT_EQ(actual.tips, expected.tips);
    EXPECT_EQ(actual.bShow, expected.bShow);
    EXPECT_EQ(actual.hWnd, expected.hWnd);
    EXPECT_EQ(actual.hIcon, expected.hIcon);
    EXPECT_EQ(actual.uID, expected.uID);
    EXPECT_EQ(actual.uCallbackMessage, expected.uCallbackMessage);
}

// Loads `bytes` as the state file of a fresh table.
void Load(const TempDir& dir, const std::string& bytes, TrayIconStateTable& table) {
    dir.Write(StateFileName, bytes);
    table.LoadStateFile();
}

class StateFileLoader : public ::testing::Test {
protected:
    TempDir dir{true};   // the state file lives in the working directory
};

TEST_F(StateFileLoader, MissingFileOrNoRecordGivesAnEmptyTable) {
    TrayIconStateTable table;
    table.Append(Record("C:\\old.exe", "old", 1, 1));
    table.LoadStateFile();
    EXPECT_EQ(table.Count(), 0u);

    Load(dir, std::string(Head) + "<TrayIconStates>\r\n</TrayIconStates>\r\n", table);
    EXPECT_EQ(table.Count(), 0u);
    Load(dir, std::string(Head) + "<Other>" + RecordText("0x1") + "</Other>", table);
    EXPECT_EQ(table.Count(), 0u);
}

TEST_F(StateFileLoader, FieldConversions) {
    struct Case { std::string hWndText; std::string bShowText; uint32_t hWnd; int32_t bShow; };
    const Case cases[] = {
        {"0x00001A2B", "True", 0x1A2B, 1},
        {"1a2b", "true", 0x1A2B, 0},
        {" 0X1A2B", "TRUE", 0x1A2B, 0},
        {"\r\n\t1A2Bzz", "True ", 0x1A2B, 0},
        {"0xFFFFFFFF", "False", 0xFFFFFFFF, 0},
        // No hexadecimal number, or one too large: 0, never another field's value.
        {"none", "True", 0, 1},
        {"", "True", 0, 1},
        {"0x", "True", 0, 1},
        {"0x1FFFFFFFF", "True", 0, 1},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        Load(dir, StateFile(RecordText("0x0000BEEF") + RecordText(c.hWndText, c.bShowText)), table);
        ASSERT_EQ(table.Count(), 2u) << c.hWndText;
        EXPECT_EQ(table[1].hWnd, c.hWnd) << c.hWndText;
        EXPECT_EQ(table[1].bShow, c.bShow) << c.bShowText;
        EXPECT_EQ(table[1].hIcon, 0x10u);
        EXPECT_EQ(table[1].uCallbackMessage, 0x400u);
    }
}

TEST_F(StateFileLoader, TextsAreDecodedAndOnlyDirectChildrenAreRecords) {
    TrayIconStateTable table;
    const std::string nested = "  <Group>\r\n" + RecordText("0x2") + "  </Group>\r\n";
    Load(dir, StateFile(RecordText("0x1", "True", "C:\\A&amp;B\\x&lt;&gt;.exe") + nested + RecordText("0x4") + RecordText("0x4")),
         table);
    ASSERT_EQ(table.Count(), 3u);   // equal entries give equal records
    EXPECT_EQ(table[0].path, "C:\\A&B\\x<>.exe");
    EXPECT_EQ(table[1].hWnd, 4u);
    EXPECT_EQ(table[2].hWnd, 4u);
}

TEST_F(StateFileLoader, MissingChildrenTakeWhatIsCurrent) {
    TrayIconStateTable table;
    Load(dir,
         StateFile("<TrayIconState><tips>only tips</tips><hIcon>0x22</hIcon></TrayIconState>" + RecordText("0x5")),
         table);
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].path, "");
    EXPECT_EQ(table[0].tips, "only tips");
    EXPECT_EQ(table[0].bShow, 0);
    EXPECT_EQ(table[0].hWnd, 0u);       // "only tips" holds no hexadecimal number
    EXPECT_EQ(table[0].hIcon, 0x22u);
    EXPECT_EQ(table[0].uID, 0x22u);     // hIcon is still current
    EXPECT_EQ(table[1].hWnd, 5u);
}

TEST_F(StateFileLoader, RoundTripWithChineseTextsAndMarkupCharacters) {
    // GBK bytes: 程序 and 音量：50% <高> & "静音".
    const std::string path = "C:\\\xB3\xCC\xD0\xF2\\a&b<c>.exe";
    const std::string tips = "\xD2\xF4\xC1\xBF\xA3\xBA" "50% <\xB8\xDF> & \"\xBE\xB2\xD2\xF4\"";
    TrayIconStateTable saved;
    saved.Append(Record(path, tips, 0, 0x000A0B0C, 0x12345678, 7, 0x8001));
    saved.Append(Record("C:\\plain.exe", "", 1, 0xFFFFFFFF, 0, 0, 0));
    ASSERT_TRUE(saved.SaveStateFile());

    TrayIconStateTable loaded;
    loaded.LoadStateFile();
    ASSERT_EQ(loaded.Count(), 2u);
    if (Ansi936()) {
        ExpectSameRecord(loaded[0], saved[0]);
    } else {
        // Read on another code page, the text is converted from the declared
        // GB2312: Chinese characters become "?", the full-width colon its
        // best fit.
        ExpectSameRecord(loaded[0], Record("C:\\??\\a&b<c>.exe", "??:50% <?> & \"??\"", 0, 0x000A0B0C,
                                           0x12345678, 7, 0x8001));
    }
    ExpectSameRecord(loaded[1], saved[1]);
}

std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

TEST_F(StateFileLoader, Utf16FilesAndContradictingMarks) {
    const std::string file = StateFile(RecordText("0x1") + RecordText("0x2"));
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"UTF-16LE with a mark", "\xFF\xFE" + Utf16Le(file)},
        {"UTF-16LE without a mark", Utf16Le(file)},
        {"UTF-8 mark against the GB2312 declaration", "\xEF\xBB\xBF" + file},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        Load(dir, c.bytes, table);
        ASSERT_EQ(table.Count(), 2u) << c.what;
        ExpectSameRecord(table[0], Record("C:\\a.exe", "tip", 1, 1));
        ExpectSameRecord(table[1], Record("C:\\a.exe", "tip", 1, 2));
    }
    // A UTF-8 mark wins over the declaration: GBK text is then read as UTF-8.
    TrayIconStateTable table;
    Load(dir, "\xEF\xBB\xBF" + StateFile(RecordText("0x1", "True", "C:\\\xB3\xCC.exe")), table);
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].path, "C:\\??.exe");
    EXPECT_EQ(table[0].hWnd, 1u);
}

TEST_F(StateFileLoader, TruncatedFileKeepsTheCompleteRecords) {
    const std::string file = StateFile(RecordText("0x1") + RecordText("0x2") + RecordText("0x3"));
    const size_t third = file.find("<TrayIconState>", file.find("<hWnd>0x2"));
    for (size_t cut : {third + 40, third + 120, file.size() - 30}) {
        TrayIconStateTable table;
        Load(dir, file.substr(0, cut), table);
        ASSERT_GE(table.Count(), 2u) << cut;
        ExpectSameRecord(table[0], Record("C:\\a.exe", "tip", 1, 1));
        ExpectSameRecord(table[1], Record("C:\\a.exe", "tip", 1, 2));
    }
}

TEST_F(StateFileLoader, BinaryGarbageNeverCrashes) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(size_t(1 + random() % 4096), '\0');
        for (char& b : bytes) b = char(random());
        if (round % 2) bytes = StateFile(RecordText("0x1")) + bytes;   // garbage after a good record
        TrayIconStateTable table;
        Load(dir, bytes, table);
        if (round % 2) {
            ASSERT_GE(table.Count(), 1u);
            EXPECT_EQ(table[0].hWnd, 1u);
        }
    }
}

TEST_F(StateFileLoader, HundredMegabyteFileKeepsItsRecords) {
    std::string file = std::string(Head) + "<TrayIconStates>\r\n" + RecordText("0x1") + "<filler>";
    file.append(size_t(100) << 20, 'x');
    file += "</filler>\r\n" + RecordText("0x2") + "</TrayIconStates>\r\n";
    TrayIconStateTable table;
    Load(dir, file, table);
    file.clear();
    file.shrink_to_fit();
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].hWnd, 1u);
    EXPECT_EQ(table[1].hWnd, 2u);
}

TEST_F(StateFileLoader, DeepNestingKeepsTheRecordsAround) {
    const int depth = 100000;
    std::string file = std::string(Head) + "<TrayIconStates>\r\n" + RecordText("0x1");
    file.reserve(file.size() + size_t(depth) * 8 + 1000);
    for (int i = 0; i < depth; ++i) file += "<d>";
    for (int i = 0; i < depth; ++i) file += "</d>";
    file += RecordText("0x2") + "</TrayIconStates>\r\n";
    TrayIconStateTable table;
    Load(dir, file, table);
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[0].hWnd, 1u);
    EXPECT_EQ(table[1].hWnd, 2u);

    // Unclosed, the nesting swallows nothing that came before it.
    std::string open = std::string(Head) + "<TrayIconStates>\r\n" + RecordText("0x1");
    for (int i = 0; i < depth; ++i) open += "<TrayIconState>";
    Load(dir, open, table);
    ASSERT_GE(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, 1u);
}

}  // namespace
