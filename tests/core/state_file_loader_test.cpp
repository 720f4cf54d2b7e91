// Loading the state file: the records come back as saved, and a bad file never
// costs more than the records it spoils.
#include "trayicons/model/tray_icon_state.h"

#include "encoding/text_encoding.h"
#include "platform/text_services.h"
#include "state_file_samples.h"
#include "temp_dir.h"
#include "xml/declared_encoding.h"
#include "xml/xml_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace statefiles;

bool Ansi936() { return textsvc::AnsiCodePage() == 936; }

// Code page switches are native only; under Windows the system's code page
// stays and a case that needs another one is skipped.
class AnsiCodePage {
public:
    explicit AnsiCodePage(unsigned codePage) : wanted_(codePage) { textsvc::SetAnsiCodePage(codePage); }
    ~AnsiCodePage() { textsvc::SetAnsiCodePage(0); }
    bool InEffect() const { return textsvc::AnsiCodePage() == wanted_; }

private:
    unsigned wanted_;
};

// Loads `bytes` as the state file of a fresh table.
void Load(const TempDir& dir, const std::string& bytes, TrayIconStateTable& table) {
    dir.Write(StateFileName, bytes);
    table.LoadStateFile();
}

class StateFileLoader : public ::testing::Test {
protected:
    TempDir dir{true};   // the state file lives in the working directory
};

TEST_F(StateFileLoader, FieldConversions) {
    struct Case { std::string hWndText; std::string bShowText; uint32_t hWnd; int32_t bShow; };
    const Case cases[] = {
        // Only "False" exactly hides: any other value is shown.
        {"0x00001A2B", "True", 0x1A2B, 1},
        {"1a2b", "true", 0x1A2B, 1},
        {" 0X1A2B", "FALSE", 0x1A2B, 1},
        {"\r\n\t1A2Bzz", "False ", 0x1A2B, 1},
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
    ASSERT_EQ(table.Count(), 2u);   // equal entries give one record
    EXPECT_EQ(table[0].path, "C:\\A&B\\x<>.exe");
    EXPECT_EQ(table[1].hWnd, 4u);
}

// The file as every version has written it on code page 936: this record, in
// GBK, is byte for byte what the code page 936 writer still gives.
const char* const ChineseFile =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n"
    "<TrayIconStates>\r\n"
    "  <TrayIconState>\r\n"
    "    <path>C:\\\xB3\xCC\xD0\xF2\\a&amp;b&lt;c&gt;.exe</path>\r\n"
    "    <tips>\xD2\xF4\xC1\xBF\xA3\xBA" "50% &lt;\xB8\xDF&gt; &amp; \"\xBE\xB2\xD2\xF4\"</tips>\r\n"
    "    <bShow>False</bShow>\r\n"
    "    <hWnd>0x000A0B0C</hWnd>\r\n"
    "    <hIcon>0x12345678</hIcon>\r\n"
    "    <uID>0x00000007</uID>\r\n"
    "    <uCallbackMessage>0x00008001</uCallbackMessage>\r\n"
    "  </TrayIconState>\r\n"
    "  <TrayIconState>\r\n"
    "    <path>C:\\plain.exe</path>\r\n"
    "    <tips></tips>\r\n"
    "    <bShow>True</bShow>\r\n"
    "    <hWnd>0xFFFFFFFF</hWnd>\r\n"
    "    <hIcon>0x00000000</hIcon>\r\n"
    "    <uID>0x00000000</uID>\r\n"
    "    <uCallbackMessage>0x00000000</uCallbackMessage>\r\n"
    "  </TrayIconState>\r\n"
    "</TrayIconStates>\r\n";

TEST_F(StateFileLoader, RoundTripWithChineseTextsAndMarkupCharacters) {
    // GBK bytes: 程序 and 音量：50% <高> & "静音".
    const std::string path = "C:\\\xB3\xCC\xD0\xF2\\a&b<c>.exe";
    const std::string tips = "\xD2\xF4\xC1\xBF\xA3\xBA" "50% <\xB8\xDF> & \"\xBE\xB2\xD2\xF4\"";
    TrayIconStateTable saved;
    saved.Append(Record(path, tips, 0, 0x000A0B0C, 0x12345678, 7, 0x8001));
    saved.Append(Record("C:\\plain.exe", "", 1, 0xFFFFFFFF, 0, 0, 0));
    ASSERT_TRUE(saved.SaveStateFile());
    if (Ansi936()) {
        EXPECT_EQ(ReadBytes(StateFileName), ChineseFile);
    }

    // The file declares the code page it was written in, so on any code page
    // the bytes come back as they were (on 1252 they are Latin characters).
    TrayIconStateTable loaded;
    loaded.LoadStateFile();
    ASSERT_EQ(loaded.Count(), 2u);
    ExpectSameRecord(loaded[0], saved[0]);
    ExpectSameRecord(loaded[1], saved[1]);

    // A file from before always declared GB2312. Read on another code page
    // it is converted from 936: Chinese characters become "?", the full-width
    // colon its best fit.
    TrayIconStateTable old;
    Load(dir, ChineseFile, old);
    ASSERT_EQ(old.Count(), 2u);
    if (Ansi936()) {
        ExpectSameRecord(old[0], saved[0]);
    } else {
        ExpectSameRecord(old[0], Record("C:\\??\\a&b<c>.exe", "??:50% <?> & \"??\"", 0, 0x000A0B0C,
                                        0x12345678, 7, 0x8001));
    }
    ExpectSameRecord(old[1], saved[1]);
}

// Each code page's own non-ASCII texts come back exactly, and saving what was
// loaded writes the same bytes again.
TEST_F(StateFileLoader, NonAsciiTextsRoundTripOnEachCodePage) {
    struct Case { unsigned codePage; std::string path; std::string tips; };
    const Case cases[] = {
        // 程序\音量.exe; 音量：50% <高>
        {936, "C:\\\xB3\xCC\xD0\xF2\\\xD2\xF4\xC1\xBF.exe", "\xD2\xF4\xC1\xBF\xA3\xBA" "50% <\xB8\xDF>"},
        {1252, "C:\\Programme\\M\xFCller\\x.exe", "Lautst\xE4rke: 50 % \x80 <\xE9t\xE9> & \xDF"},
        // プログラム\表.exe: the trail byte of 表 is a backslash.
        {932, "C:\\\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\\\x95\x5C.exe", "\x95\x5C \xB1\xB2 <&>"},
        // 프로그램
        {949, "C:\\\xC7\xC1\xB7\xCE\xB1\xD7\xB7\xA5\\x.exe", "\xC7\xC1\xB7\xCE & <x>"},
        // 程式
        {950, "C:\\\xB5\x7B\xA6\xA1\\x.exe", "\xB5\x7B\xA6\xA1 <\xA5\x5C>"},
        // Программы
        {1251, "C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\x.exe", "\xC3\xF0\xEE\xEC\xEA\xEE\xF1\xF2\xFC"},
        {65001, "C:\\M\xC3\xBCller\\\xE7\xA8\x8B\xE5\xBA\x8F.exe", "\xF0\x9F\x94\x8A 50% <\xE9\xAB\x98>"},
    };
    for (const Case& c : cases) {
        AnsiCodePage codePage(c.codePage);
        if (!codePage.InEffect()) continue;
        SCOPED_TRACE(c.codePage);
        TrayIconStateTable saved;
        saved.Append(Record(c.path, c.tips, 0, 0x10, 0x20, 1, 0x401));
        saved.Append(Record("C:\\ascii.exe", "plain", 1, 0x11));
        ASSERT_TRUE(saved.SaveStateFile());
        const std::string written = ReadBytes(StateFileName);

        TrayIconStateTable loaded;
        loaded.LoadStateFile();
        ASSERT_EQ(loaded.Count(), 2u);
        ExpectSameRecord(loaded[0], saved[0]);
        ExpectSameRecord(loaded[1], saved[1]);
        ASSERT_TRUE(loaded.SaveStateFile());
        EXPECT_EQ(ReadBytes(StateFileName), written);
    }
}

// What XML 1.0 allows as a character.
bool IsXmlChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Empty when every byte of `file` decodes strictly in `codePage` and every
// character is one XML allows; else the first problem.
std::string CheckXmlCharacters(const std::string& file, unsigned codePage) {
    const int units = textsvc::MultiByteToWide(codePage, textsvc::ErrInvalidChars, file.data(), int(file.size()),
                                               nullptr, 0);
    if (units <= 0) return "bytes that are no characters of code page " + std::to_string(codePage);
    std::u16string wide(size_t(units), u'\0');
    textsvc::MultiByteToWide(codePage, textsvc::ErrInvalidChars, file.data(), int(file.size()), &wide[0], units);
    for (size_t i = 0; i < wide.size(); ++i) {
        uint32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        if (!IsXmlChar(c)) return "character " + std::to_string(c) + " at unit " + std::to_string(i);
    }
    return std::string();
}

// Texts of every kind of byte, a good share of them near the markup and the
// characters XML does not allow.
std::string RandomText(std::mt19937& random) {
    static const char Awkward[] = {'<', '>', '&', ';', '"', '\'', '\0', '\x01', '\x1F', '\t', '\r', '\n', ' ', ']'};
    std::string text(size_t(random() % 24), '\0');
    for (char& b : text) b = random() % 3 == 0 ? Awkward[random() % sizeof Awkward] : char(random());
    return text;
}

TEST_F(StateFileLoader, WrittenFilesAreWellFormed) {
    for (unsigned page : {936u, 1252u, 932u, 65001u}) {
        AnsiCodePage codePage(page);
        if (!codePage.InEffect()) continue;
        SCOPED_TRACE(page);
        std::mt19937 random(page);
        TrayIconStateTable saved;
        saved.Append(Record("C:\\cut\xB3", "cut\xB3", 1, 1));   // a lead byte without its trail byte
        saved.Append(Record("C:\\a.exe", "\xB3<\xB3&\xD6", 1, 2));
        saved.Append(Record("C:\\a.exe", std::string("\0\x01\x02\x1B]]>&lt;", 10), 1, 3));
        // Every record has a path: the program lists no icon without one.
        for (uint32_t i = 4; i < 300; ++i)
            saved.Append(Record("C:\\" + RandomText(random), RandomText(random), 1, i));
        const std::string file = FormatStateFile(saved);

        EXPECT_EQ(EncodingNameToCodePage(GetDeclaredEncoding(file.c_str()).c_str()), int(page));
        EXPECT_EQ(CheckXmlCharacters(file, page), "");
        CXmlDocument document(file.c_str());
        EXPECT_TRUE(document.IsWellFormed()) << document.ResultLog();

        // Every record comes back, and what came back is written the same way.
        dir.Write(StateFileName, file);
        TrayIconStateTable loaded;
        loaded.LoadStateFile();
        EXPECT_EQ(loaded.Count(), saved.Count());
        EXPECT_EQ(FormatStateFile(loaded), file);
    }
}

// When xmllint is at hand, it reads what the writer makes of ordinary texts
// of each code page, and of the characters XML does not allow.
TEST_F(StateFileLoader, XmllintAcceptsWrittenFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "xmllint runs natively only";
#else
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xmllint is not installed";
    }
    struct Case { unsigned codePage; std::string text; };
    const Case cases[] = {
        {936, "\xB3\xCC\xD0\xF2 \xD2\xF4\xC1\xBF\xA3\xBA" "50%"},
        {1252, "M\xFCller \x80 \xE9t\xE9"},
        {932, "\x83\x76\x83\x8D \x95\x5C \xB1"},
        {949, "\xC7\xC1\xB7\xCE"},
        {950, "\xB5\x7B\xA6\xA1 \xA5\x5C"},
        {1251, "\xCF\xF0\xEE\xE3"},
        {65001, "M\xC3\xBCller \xE7\xA8\x8B \xF0\x9F\x94\x8A"},
    };
    for (const Case& c : cases) {
        AnsiCodePage codePage(c.codePage);
        if (!codePage.InEffect()) continue;
        TrayIconStateTable table;
        table.Append(Record("C:\\" + c.text + "\\x.exe", c.text + " <&> \x01\x1F" + std::string(1, '\0'), 1, 1));
        table.Append(Record("C:\\x.exe", c.text + "\xB3", 0, 2));
        const std::string file = dir.Write("lint.xml", FormatStateFile(table));
        EXPECT_EQ(std::system(("xmllint --noout '" + file + "' 2>&1").c_str()), 0) << c.codePage;
    }
#endif
}

// Cut inside a double-byte character, a tooltip used to end in a lead byte
// that took the "<" of its end tag as trail byte: the tooltip was lost and
// the file ill-formed.
TEST_F(StateFileLoader, TooltipCutInsideACharacterKeepsItsEndTag) {
    AnsiCodePage codePage(936);
    if (!codePage.InEffect()) {
        GTEST_SKIP() << "needs code page 936";
    }
    TrayIconStateTable saved;
    saved.Append(Record("C:\\a.exe", "\xD2\xF4\xC1", 0, 1));
    saved.Append(Record("C:\\b.exe", "next", 1, 2));
    ASSERT_TRUE(saved.SaveStateFile());
    TrayIconStateTable loaded;
    loaded.LoadStateFile();
    ASSERT_EQ(loaded.Count(), 2u);
    ExpectSameRecord(loaded[0], Record("C:\\a.exe", "\xD2\xF4?", 0, 1));
    ExpectSameRecord(loaded[1], saved[1]);
}

TEST_F(StateFileLoader, IdenticalRecordsMergeIntoTheFirst) {
    const TrayIconState first = Record("C:\\A.exe", "first", 1, 0x10, 0x20, 1, 0x400);
    struct Case { const char* what; TrayIconState second; bool merged; };
    auto changed = [&](auto change) {
        TrayIconState state = first;
        change(state);
        return state;
    };
    const Case cases[] = {
        {"equal", first, true},
        {"other tips", changed([](TrayIconState& s) { s.tips = "second"; }), true},
        {"other hIcon", changed([](TrayIconState& s) { s.hIcon = 0x99; }), true},
        {"hidden", changed([](TrayIconState& s) { s.bShow = 0; }), true},
        {"path in other case", changed([](TrayIconState& s) { s.path = "c:\\a.exe"; }), false},
        {"path one byte longer", changed([](TrayIconState& s) { s.path += " "; }), false},
        {"other hWnd", changed([](TrayIconState& s) { s.hWnd = 0x11; }), false},
        {"other uID", changed([](TrayIconState& s) { s.uID = 2; }), false},
        {"other uCallbackMessage", changed([](TrayIconState& s) { s.uCallbackMessage = 0x401; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool firstHidden : {false, true}) {
            TrayIconStateTable saved;
            TrayIconState head = first;
            head.bShow = firstHidden ? 0 : 1;
            saved.Append(head);
            saved.Append(c.second);
            ASSERT_TRUE(saved.SaveStateFile());
            TrayIconStateTable loaded;
            loaded.LoadStateFile();
            if (!c.merged) {
                ASSERT_EQ(loaded.Count(), 2u);
                ExpectSameRecord(loaded[0], head);
                ExpectSameRecord(loaded[1], c.second);
                continue;
            }
            // The first record's fields stay; it is hidden when either was.
            ASSERT_EQ(loaded.Count(), 1u);
            TrayIconState expected = head;
            expected.bShow = head.bShow && c.second.bShow ? 1 : 0;
            ExpectSameRecord(loaded[0], expected);
        }
    }
}

TEST(StateFileMerge, SurvivorsKeepTheirOrderFieldsAndIds) {
    // Copies of four icons, interleaved, so that the survivors move down by
    // different distances; only the second copy of C is hidden.
    const char* const pattern = "ABACBDCADBCA";
    TrayIconStateTable table;
    std::vector<uint32_t> firstIds(4, 0);
    int copies[4] = {};
    for (const char* p = pattern; *p; ++p) {
        const int icon = *p - 'A';
        const int copy = copies[icon]++;
        const bool hidden = icon == 2 && copy == 1;
        const size_t at = table.Append(Record(std::string("C:\\") + *p + ".exe", std::string(1, *p) + std::to_string(copy),
                                              hidden ? 0 : 1, 0x100 + uint32_t(icon), 0x200 + uint32_t(copy)));
        if (copy == 0) firstIds[size_t(icon)] = table.RunState(at).id;
    }
    table.MergeIdenticalRecords();
    ASSERT_EQ(table.Count(), 4u);
    const char order[] = "ABCD";
    for (size_t i = 0; i < 4; ++i) {
        const int icon = order[i] - 'A';
        ExpectSameRecord(table[i], Record(std::string("C:\\") + order[i] + ".exe", std::string(1, order[i]) + "0",
                                          icon == 2 ? 0 : 1, 0x100 + uint32_t(icon), 0x200));
        EXPECT_EQ(table.RunState(i).id, firstIds[size_t(icon)]);
        EXPECT_EQ(table.IndexOfId(table.RunState(i).id), i);
    }
    // New records keep getting ids above every survivor's.
    const size_t added = table.Append(Record("C:\\E.exe", "", 1, 1));
    EXPECT_GT(table.RunState(added).id, table.RunState(3).id);

    // A table without copies is left alone.
    TrayIconStateTable distinct;
    distinct.Append(Record("C:\\a.exe", "", 0, 1));
    distinct.Append(Record("C:\\a.exe", "", 1, 2));
    distinct.MergeIdenticalRecords();
    ASSERT_EQ(distinct.Count(), 2u);
    EXPECT_EQ(distinct[0].bShow, 0);
    EXPECT_EQ(distinct[1].bShow, 1);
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
