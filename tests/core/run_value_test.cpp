#include "startup/run_value.h"

#include "platform/text_services.h"
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace {

const std::string Executable = "C:\\Program Files\\Quill\\TestQuillmere.exe";

TEST(RunValue, QuotesTheExecutableAndTheFolderAndParsesBackAsWritten) {
    EXPECT_EQ(FormatRunValue(Executable, "D:\\状态 文件夹"),
              "\"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray /statedir \"D:\\状态 文件夹\"");
    for (const std::string folder : {"D:\\状态 文件夹", "C:\\", "\\\\server\\share\\state", "D:\\\xD6\xD0\xCE\xC4"}) {
        const ParsedCommandLine parsed = ParseCommandLine(FormatRunValue(Executable, folder));
        EXPECT_EQ(parsed.problem, CommandLineProblem::None) << folder;
        EXPECT_TRUE(parsed.options.tray);
        EXPECT_EQ(parsed.options.stateFolder, folder);
        EXPECT_TRUE(RunValueStartsExecutable(FormatRunValue(Executable, folder), Executable)) << folder;
    }
}

TEST(RunValue, StartsThisExecutableOnlyWhenItsProgramIsThisPathInAnyLetterCase) {
    struct Case {
        std::string value;
        bool startsIt;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray /statedir \"C:\\elsewhere\"", true},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\"", true},
        {"  \"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray", true},
        // Unquoted, as a user or another tool may write it.
        {"C:\\Program Files\\Quill\\TestQuillmere.exe /tray", true},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe", true},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe\t/tray", true},
        // Another letter case is the same file.
        {"\"c:\\program files\\quill\\TESTQUILLMERE.EXE\" /tray", true},
        {"c:\\PROGRAM FILES\\quill\\testquillmere.exe", true},
        // Another copy, an old path, a longer name.
        {"\"D:\\Tools\\TestQuillmere.exe\" /tray", false},
        {"\"C:\\Program Files\\Quill\\old\\TestQuillmere.exe\" /tray", false},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe.bak\"", false},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe2 /tray", false},
        {"C:\\Program Files\\Quill", false},
        // Garbage.
        {"", false},
        {"   ", false},
        {"\"\"", false},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe", false},   // the quote never ends
        {"\x01\xFF\xFE garbage \"", false},
        {std::string("C:\\Program Files\\Quill\\TestQuillmere.exe\0 /tray", 47), false},
    };
    for (const Case& c : cases) EXPECT_EQ(RunValueStartsExecutable(c.value, Executable), c.startsIt) << c.value;
    EXPECT_FALSE(RunValueStartsExecutable("\"\" /tray", "")) << "a program without a path is never this one";
}

// Letter case is folded by character: in code page 936 the second byte of a
// double-byte character is no letter, even where its value is one.
TEST(RunValue, DoubleByteCharactersDifferingInTheirSecondByteAreOtherPaths) {
    textsvc::SetAnsiCodePage(936);
    if (textsvc::AnsiCodePage() != 936) {
        textsvc::SetAnsiCodePage(0);
        GTEST_SKIP() << "the ANSI code page has no double-byte characters";
    }
    const std::string path = "D:\\\x81\x41\\TestQuillmere.exe";     // 丂 (81 41)
    EXPECT_TRUE(RunValueStartsExecutable("\"D:\\\x81\x41\\testquillmere.exe\" /tray", path));
    EXPECT_FALSE(RunValueStartsExecutable("\"D:\\\x81\x61\\TestQuillmere.exe\" /tray", path));   // 乤 (81 61)
    textsvc::SetAnsiCodePage(0);
}

}  // namespace
