#include "startup/command_line.h"

#include "tests/core/program_name_cases.h"

#include <gtest/gtest.h>

namespace {

using Problem = CommandLineProblem;

TEST(CommandLine, SwitchesAndTheirProblems) {
    struct Case {
        const char* commandLine;
        Problem problem;
        const char* culprit;
        bool tray;
        const char* folder;
    };
    const Case cases[] = {
        // No switches: a quoted path with spaces, an unquoted one.
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\"", Problem::None, "", false, ""},
        {"C:\\Quill\\TestQuillmere.exe", Problem::None, "", false, ""},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\"   ", Problem::None, "", false, ""},
        {"TestQuillmere.exe /tray", Problem::None, "", true, ""},
        {"TestQuillmere.exe /TRAY", Problem::None, "", true, ""},
        {"TestQuillmere.exe\t/tray", Problem::None, "", true, ""},
        // A folder with spaces and Chinese characters, in UTF-8 and in code page 936.
        {"x.exe /statedir \"D:\\状态 文件夹\"", Problem::None, "", false, "D:\\状态 文件夹"},
        {"x.exe /statedir \"D:\\\xD6\xD0\xCE\xC4 folder\" /tray", Problem::None, "", true, "D:\\\xD6\xD0\xCE\xC4 folder"},
        // What the Run value holds; a root keeps its backslash, quoted or not.
        {"\"C:\\a b\\x.exe\" /tray /statedir \"C:\\\"", Problem::None, "", true, "C:\\"},
        {"x.exe /StateDir C:\\state /tray", Problem::None, "", true, "C:\\state"},
        {"x.exe /statedir \"/tray\"", Problem::None, "", false, "/tray"},   // quoted: a folder, though odd
        // A missing folder: at the end, empty, or a switch in its place.
        {"x.exe /statedir", Problem::MissingFolder, "/statedir", false, ""},
        {"x.exe /tray /statedir   ", Problem::MissingFolder, "/statedir", false, ""},
        {"x.exe /statedir \"\" /tray", Problem::MissingFolder, "/statedir", false, ""},
        {"x.exe /statedir /tray", Problem::MissingFolder, "/statedir", false, ""},
        // Unknown switches and words.
        {"x.exe /tary", Problem::UnknownSwitch, "/tary", false, ""},
        {"x.exe -tray", Problem::UnknownSwitch, "-tray", false, ""},
        {"x.exe /tray extra", Problem::UnknownSwitch, "extra", false, ""},
        {"x.exe /tray/statedir C:\\", Problem::UnknownSwitch, "/tray/statedir", false, ""},
        {"x.exe /statedir C:\\a C:\\b", Problem::UnknownSwitch, "C:\\b", false, ""},
        // Repeated switches: /tray is harmless, two folders are a contradiction.
        {"x.exe /tray /tray", Problem::None, "", true, ""},
        {"x.exe /statedir C:\\a /tray /statedir C:\\a", Problem::RepeatedFolder, "/statedir", false, ""},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.commandLine, CasesExecutable);
        EXPECT_EQ(parsed.problem, c.problem) << c.commandLine;
        EXPECT_EQ(parsed.culprit, c.culprit) << c.commandLine;
        if (c.problem != Problem::None) continue;
        EXPECT_EQ(parsed.options.tray, c.tray) << c.commandLine;
        EXPECT_EQ(parsed.options.stateFolder, c.folder) << c.commandLine;
    }
}

// The commands a script gives: one at a time, never with /tray; /statedir
// goes with them for the copy a command may have to start.
TEST(CommandLine, ScriptCommands) {
    using Command = ScriptCommand;
    struct Case {
        const char* commandLine;
        Problem problem;
        const char* culprit;
        Command command;
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"x.exe /list", Problem::None, "", Command::List, "", ""},
        {"x.exe /LIST", Problem::None, "", Command::List, "", ""},
        {"x.exe /?", Problem::None, "", Command::Help, "", ""},
        {"x.exe /hide owner.exe", Problem::None, "", Command::Hide, "owner.exe", ""},
        {"x.exe /Show \"C:\\Program Files\\电源\\owner.exe\"", Problem::None, "", Command::Show,
         "C:\\Program Files\\电源\\owner.exe", ""},
        {"x.exe /hide \"/odd name\"", Problem::None, "", Command::Hide, "/odd name", ""},   // quoted: a program
        {"x.exe /statedir C:\\s /hide a.exe", Problem::None, "", Command::Hide, "a.exe", "C:\\s"},
        {"x.exe /list /statedir \"C:\\s\"", Problem::None, "", Command::List, "", "C:\\s"},
        // A program missing: at the end, empty, or a switch in its place.
        {"x.exe /hide", Problem::MissingProgram, "/hide", Command::None, "", ""},
        {"x.exe /show \"\"", Problem::MissingProgram, "/show", Command::None, "", ""},
        {"x.exe /hide /list", Problem::MissingProgram, "/hide", Command::None, "", ""},
        // Combinations that cannot be followed: the later word is named.
        {"x.exe /list /hide a.exe", Problem::CommandConflict, "/hide", Command::None, "", ""},
        {"x.exe /hide a.exe /show a.exe", Problem::CommandConflict, "/show", Command::None, "", ""},
        {"x.exe /list /list", Problem::CommandConflict, "/list", Command::None, "", ""},
        {"x.exe /? /list", Problem::CommandConflict, "/list", Command::None, "", ""},
        {"x.exe /tray /list", Problem::CommandConflict, "/list", Command::None, "", ""},
        {"x.exe /hide a.exe /tray", Problem::CommandConflict, "/tray", Command::None, "", ""},
        {"x.exe /hide a.exe b.exe", Problem::UnknownSwitch, "b.exe", Command::None, "", ""},
        {"x.exe /help", Problem::UnknownSwitch, "/help", Command::None, "", ""},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = ParseCommandLine(c.commandLine, CasesExecutable);
        EXPECT_EQ(parsed.problem, c.problem) << c.commandLine;
        EXPECT_EQ(parsed.culprit, c.culprit) << c.commandLine;
        if (c.problem != Problem::None) continue;
        EXPECT_EQ(parsed.options.command, c.command) << c.commandLine;
        EXPECT_EQ(parsed.options.program, c.program) << c.commandLine;
        EXPECT_EQ(parsed.options.stateFolder, c.folder) << c.commandLine;
        EXPECT_FALSE(parsed.options.tray) << c.commandLine;
    }
}

// The program started by a Run value reads it as the check mark does.
TEST(CommandLine, ReadsWhatTheRunValueHolds) {
    for (const ProgramNameCase& c : ProgramNameCases()) {
        const ParsedCommandLine parsed = ParseCommandLine(c.line, CasesExecutable);
        EXPECT_EQ(parsed.problem, c.problem) << c.line;
        EXPECT_EQ(parsed.culprit, c.culprit) << c.line;
        EXPECT_TRUE(!c.startsIt || parsed.problem == CommandLineProblem::None) << "checked, but refused: " << c.line;
        if (c.problem != CommandLineProblem::None) continue;
        EXPECT_EQ(parsed.options.tray, c.tray) << c.line;
        EXPECT_EQ(parsed.options.stateFolder, c.folder) << c.line;
    }
}

}  // namespace
