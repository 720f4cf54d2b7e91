#include "trayicons/model/tray_icon_state.h"

#include "encoding/text_encoding.h"
#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/text_services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string Declaration(const std::string& encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>\r\n";
}

// The first two lines as written under the ANSI code page in effect; on 936
// exactly what the file has always begun with.
std::string Header() {
    const unsigned codePage = textsvc::AnsiCodePage();
    if (codePage == 936)
        return "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<TrayIconStates>\r\n";
    return Declaration(CodePageToEncodingName(int(codePage))) + "<TrayIconStates>\r\n";
}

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

TrayIconState WithTips(const std::string& tips, const std::string& path = "C:\\a.exe") {
    TrayIconState state;
    state.path = path;
    state.tips = tips;
    state.bShow = 1;
    return state;
}

// The text between <tips> and </tips> of the only record of a formatted table.
std::string WrittenTips(const TrayIconState& state) {
    TrayIconStateTable table;
    table.Append(state);
    const std::string file = FormatStateFile(table);
    const size_t start = file.find("<tips>") + 6;
    return file.substr(start, file.find("</tips>") - start);
}

TEST(StateFileWriter, EmptyTableGivesThreeLines) {
    TrayIconStateTable table;
    EXPECT_EQ(FormatStateFile(table), Header() + "</TrayIconStates>\r\n");
}

TEST(StateFileWriter, RecordsAreWrittenInTableOrderWithEscapingAndHexFields) {
    TrayIconStateTable table;
    TrayIconState first;
    first.path = "C:\\A&B\\x.exe";
    first.tips = "<b> & \xD6\xD0\xCE\xC4";   // double-byte bytes pass unchanged
    first.bShow = 7;                          // any nonzero value is "True"
    first.hWnd = 0x1A2B;
    first.hIcon = 0xFFFFFFFF;
    first.uID = 0;
    first.uCallbackMessage = 0x405;
    table.Append(first);
    TrayIconState second = first;
    second.tips = "";
    second.bShow = 0;
    table.Append(second);

    const std::string record1 =
        "  <TrayIconState>\r\n"
        "    <path>C:\\A&amp;B\\x.exe</path>\r\n"
        "    <tips>&lt;b&gt; &amp; \xD6\xD0\xCE\xC4</tips>\r\n"
        "    <bShow>True</bShow>\r\n"
        "    <hWnd>0x00001A2B</hWnd>\r\n"
        "    <hIcon>0xFFFFFFFF</hIcon>\r\n"
        "    <uID>0x00000000</uID>\r\n"
        "    <uCallbackMessage>0x00000405</uCallbackMessage>\r\n"
        "  </TrayIconState>\r\n";
    const std::string record2 =
        "  <TrayIconState>\r\n"
        "    <path>C:\\A&amp;B\\x.exe</path>\r\n"
        "    <tips></tips>\r\n"
        "    <bShow>False</bShow>\r\n"
        "    <hWnd>0x00001A2B</hWnd>\r\n"
        "    <hIcon>0xFFFFFFFF</hIcon>\r\n"
        "    <uID>0x00000000</uID>\r\n"
        "    <uCallbackMessage>0x00000405</uCallbackMessage>\r\n"
        "  </TrayIconState>\r\n";
    EXPECT_EQ(FormatStateFile(table), Header() + record1 + record2 + "</TrayIconStates>\r\n");
}

TEST(StateFileWriter, DeclaresTheEncodingOfTheAnsiCodePage) {
    struct Case { unsigned codePage; const char* name; };
    const Case cases[] = {
        {936, "GB2312"},          {1252, "windows-1252"},   {932, "Shift_JIS"},
        {949, "ks_c_5601-1987"},  {950, "Big5"},            {874, "windows-874"},
        {1250, "windows-1250"},   {1251, "windows-1251"},   {1253, "windows-1253"},
        {1254, "windows-1254"},   {1255, "windows-1255"},   {1256, "windows-1256"},
        {1257, "windows-1257"},   {1258, "windows-1258"},   {65001, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        // The loader must resolve the name to the code page the bytes are in.
        EXPECT_EQ(EncodingNameToCodePage(c.name), int(c.codePage));
        AnsiCodePage codePage(c.codePage);
        if (!codePage.InEffect()) continue;
        TrayIconStateTable table;
        EXPECT_EQ(FormatStateFile(table), Declaration(c.name) + "<TrayIconStates>\r\n</TrayIconStates>\r\n");
    }
}

TEST(StateFileWriter, EveryEncodingNameReadsBackAsItsCodePage) {
    for (int codePage = 1; codePage <= 65535; ++codePage) {
        const std::string name = CodePageToEncodingName(codePage);
        if (!name.empty()) {
            EXPECT_EQ(EncodingNameToCodePage(name.c_str()), codePage) << name;
        }
    }
    EXPECT_EQ(CodePageToEncodingName(0), "");
    EXPECT_EQ(CodePageToEncodingName(-1), "");
    // Other listed code pages get one of the table's own spellings.
    EXPECT_EQ(CodePageToEncodingName(866), "cp866");
    EXPECT_EQ(CodePageToEncodingName(437), "cp437");
}

TEST(StateFileWriter, CodePageWithoutNameDeclaresUtf8) {
    AnsiCodePage codePage(37);   // EBCDIC: the engine lists no name for it
    if (!codePage.InEffect()) {
        GTEST_SKIP() << "the system's code page cannot be changed here";
    }
    ASSERT_EQ(CodePageToEncodingName(37), "");
    TrayIconStateTable table;
    table.Append(WithTips("tip"));
    const std::string file = FormatStateFile(table);
    EXPECT_EQ(file.substr(0, file.find('\n') + 1), Declaration("UTF-8"));
    EXPECT_NE(file.find("<tips>tip</tips>"), std::string::npos);
}

TEST(StateFileWriter, ControlCharactersXmlDoesNotAllowBecomeSpaces) {
    struct Case { std::string tips; std::string written; };
    const Case cases[] = {
        {"a\x01" "b\x1F" "c", "a b c"},
        {std::string("nul\0inside", 10), "nul inside"},
        {"\x0B\x0C\x08\x1B[1m", "    [1m"},
        // Tab, line feed and carriage return are characters XML allows.
        {"t\tl\nc\r", "t\tl\nc\r"},
        {"\x7F<&>", "\x7F&lt;&amp;&gt;"},
        {"\x01\xD6\xD0\x02", " \xD6\xD0 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrittenTips(WithTips(c.tips)), c.written) << c.tips;
        // Paths take the same treatment.
        TrayIconStateTable table;
        table.Append(WithTips("", c.tips));
        EXPECT_NE(FormatStateFile(table).find("<path>" + c.written + "</path>"), std::string::npos) << c.tips;
    }
}

// A byte sequence that is no character of the code page (a tooltip cut inside
// a double-byte character, say) would make the file unreadable: each of its
// bytes becomes "?", and whole characters stay as they are.
TEST(StateFileWriter, BytesThatAreNoCharacterBecomeReplacementCharacters) {
    struct Case { unsigned codePage; std::string tips; std::string written; };
    const Case cases[] = {
        {936, "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
        {936, "cut\xB3", "cut?"},
        {936, "\xB3<b>", "?&lt;b&gt;"},
        {936, "\xB3\x01\xD6\xD0", "? \xD6\xD0"},
        {936, "\xD6\xB3\xD0", "\xD6\xB3?"},   // the lead byte takes the next byte: one character
        {932, "\x82\xA0\x82", "\x82\xA0?"},
        {932, "\xB1\x81\x20", "\xB1? "},    // a single-byte katakana, then a cut pair
        {1252, "M\xFCller \x80 \x81", "M\xFCller \x80 \x81"},
        {65001, "\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {65001, "\xE4\xB8", "??"},
        {65001, "\xFF\xC0\x80", "???"},                // not UTF-8; an overlong form
        {65001, "\xED\xA0\x80x", "???x"},              // an encoded surrogate
        {65001, "\xEF\xBF\xBE\xEF\xBF\xBF", "??????"},  // U+FFFE and U+FFFF are no XML characters
    };
    for (const Case& c : cases) {
        AnsiCodePage codePage(c.codePage);
        if (!codePage.InEffect()) continue;
        EXPECT_EQ(WrittenTips(WithTips(c.tips)), c.written) << c.codePage << " " << c.tips;
    }
}

class ReplaceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::string("replace_file_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean() {
        std::remove(path.c_str());
        std::remove((path + ".tmp").c_str());
    }
    std::string path;
};

TEST_F(ReplaceFileTest, WritesNewFileAndReplacesOldOneLeavingNoTemporary) {
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    EXPECT_EQ(ReadFile(path), "first");
    ASSERT_TRUE(ReplaceFileContents(path, "second, longer"));
    EXPECT_EQ(ReadFile(path), "second, longer");
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());
}

TEST_F(ReplaceFileTest, FailureLeavesTheOldFileAsItWas) {
    ASSERT_TRUE(ReplaceFileContents(path, "precious"));
    // A directory where the temporary file must go makes the write fail.
    const std::string blocker = path + ".tmp";
    ASSERT_TRUE(std::filesystem::create_directory(blocker));
    unsigned error = 0;
    EXPECT_FALSE(ReplaceFileContents(path, "lost", &error));
    EXPECT_EQ(error, filesys::ErrorAccessDenied);
    EXPECT_EQ(ReadFile(path), "precious");
    std::filesystem::remove(blocker);
}

TEST_F(ReplaceFileTest, DirectoryInPlaceOfTheFileFailsAndLeavesNoTemporary) {
    ASSERT_TRUE(std::filesystem::create_directory(path));
    unsigned error = 0;
    EXPECT_FALSE(ReplaceFileContents(path, "data", &error));
    EXPECT_EQ(error, filesys::ErrorAccessDenied);
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());
    std::filesystem::remove(path);
}

// A save that fails says why in the system's words, and tells nothing kept.
TEST(StateFileSave, ReportsWhetherItWroteAndWhyNot) {
    TempDir dir(true);
    TrayIconStateTable table;
    table.Append(WithTips("tip"));
    ASSERT_TRUE(std::filesystem::create_directory(std::string(StateFileName) + ".tmp"));
    const StateFileSave failed = table.SaveStateFile();
    EXPECT_FALSE(failed.written);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.reason, filesys::FileErrorText(filesys::ErrorAccessDenied));
    EXPECT_NE(failed.reason, "");
    EXPECT_EQ(failed.keptAside, "");
    EXPECT_FALSE(std::filesystem::exists(StateFileName));

    std::filesystem::remove(std::string(StateFileName) + ".tmp");
    const StateFileSave saved = table.SaveStateFile();
    EXPECT_TRUE(saved.written);
    EXPECT_EQ(saved.reason, "");
    EXPECT_EQ(ReadFile(StateFileName), FormatStateFile(table));
}

}  // namespace
