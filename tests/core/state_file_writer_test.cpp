#include "trayicons/tray_icon_state.h"

#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const char* const Header =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<TrayIconStates>\r\n";

TEST(StateFileWriter, EmptyTableGivesThreeLines) {
    TrayIconStateTable table;
    EXPECT_EQ(FormatStateFile(table), std::string(Header) + "</TrayIconStates>\r\n");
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
    EXPECT_EQ(FormatStateFile(table), Header + record1 + record2 + "</TrayIconStates>\r\n");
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
#ifdef _WIN32
    ASSERT_EQ(system(("mkdir " + blocker).c_str()), 0);
#else
    ASSERT_EQ(system(("mkdir '" + blocker + "'").c_str()), 0);
#endif
    EXPECT_FALSE(ReplaceFileContents(path, "lost"));
    EXPECT_EQ(ReadFile(path), "precious");
#ifdef _WIN32
    system(("rmdir " + blocker).c_str());
#else
    system(("rmdir '" + blocker + "'").c_str());
#endif
}

TEST_F(ReplaceFileTest, DirectoryInPlaceOfTheFileFailsAndLeavesNoTemporary) {
#ifdef _WIN32
    ASSERT_EQ(system(("mkdir " + path).c_str()), 0);
#else
    ASSERT_EQ(system(("mkdir '" + path + "'").c_str()), 0);
#endif
    EXPECT_FALSE(ReplaceFileContents(path, "data"));
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());
#ifdef _WIN32
    system(("rmdir " + path).c_str());
#else
    system(("rmdir '" + path + "'").c_str());
#endif
}

}  // namespace
