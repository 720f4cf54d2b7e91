/*
 * Checks that the command line FormatRunValue writes is read back unchanged by ParseCommandLine
 * and recognised by RunValueStartsExecutable. The last test switches the ANSI code page and must
 * set it back to 0 on each way out.
 */
#include "startup/run_value.h"

#include "platform/text_services.h"
#include "startup/command_line.h"
#include "tests/core/program_name_cases.h"

#include <gtest/gtest.h>

namespace {

const std::string Executable = "C:\\Program Files\\Quill\\TestQuillmere.exe";

TEST(RunValue, QuotesTheExecutableAndTheFolderAndParsesBackAsWritten) {
    EXPECT_EQ(FormatRunValue(Executable, "D:\\状态 文件夹"),
              "\"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray /statedir \"D:\\状态 文件夹\"");
    // "C:\\" ends in a backslash, which must not escape the closing quote after it. The last
    // folder's bytes are not valid UTF-8 and must come through unchanged.
    for (const std::string folder : {"D:\\状态 文件夹", "C:\\", "\\\\server\\share\\state", "D:\\\xD6\xD0\xCE\xC4"}) {
        const ParsedCommandLine parsed = ParseCommandLine(FormatRunValue(Executable, folder), Executable);
        EXPECT_EQ(parsed.problem, CommandLineProblem::None) << folder;
        EXPECT_TRUE(parsed.options.tray);
        EXPECT_EQ(parsed.options.stateFolder, folder);
        EXPECT_TRUE(RunValueStartsExecutable(FormatRunValue(Executable, folder), Executable)) << folder;
    }
}

TEST(RunValue, StartsThisExecutableOnlyWhenItsProgramIsThisPathInAnyLetterCase) {
    for (const ProgramNameCase& c : ProgramNameCases())
        EXPECT_EQ(RunValueStartsExecutable(c.line, CasesExecutable), c.startsIt) << c.line;
    // The length keeps the NUL inside the string: 40 bytes of path, the NUL and 6 of " /tray" make
    // 47.
    EXPECT_FALSE(RunValueStartsExecutable(std::string("C:\\Program Files\\Quill\\TestQuillmere.exe\0 /tray", 47),
                                          CasesExecutable));
    EXPECT_FALSE(RunValueStartsExecutable("\"\" /tray", "")) << "a program without a path is never this one";
}

// Letter case is folded by character: in code page 936 the second byte of a
// double-byte character is no letter, even where its value is one.
TEST(RunValue, DoubleByteCharactersDifferingInTheirSecondByteAreOtherPaths) {
    textsvc::SetAnsiCodePage(936);
    if (textsvc::AnsiCodePage() != 936) {
        // GTEST_SKIP leaves the test, so the reset at its end would not be reached.
        textsvc::SetAnsiCodePage(0);
        GTEST_SKIP() << "the ANSI code page has no double-byte characters";
    }
    const std::string path = "D:\\\x81\x41\\TestQuillmere.exe";     // 丂 (81 41)
    EXPECT_TRUE(RunValueStartsExecutable("\"D:\\\x81\x41\\testquillmere.exe\" /tray", path));
    // 41 and 61 are "A" and "a" as single bytes, so folding byte by byte would make these two
    // paths equal.
    EXPECT_FALSE(RunValueStartsExecutable("\"D:\\\x81\x61\\TestQuillmere.exe\" /tray", path));   // 乤 (81 61)
    textsvc::SetAnsiCodePage(0);
}

}  // namespace
