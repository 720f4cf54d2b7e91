// Command lines as the Run value may hold them, with what the check mark says
// of each and what the program started by it reads from it. Both readings
// use one rule for the program's name: a value that shows checked must start
// a program that takes its own command line.
#pragma once

#include "startup/command_line.h"

#include <vector>

constexpr const char* CasesExecutable = "C:\\Program Files\\Quill\\TestQuillmere.exe";

struct ProgramNameCase {
    const char* line;
    bool startsIt;                  // the check mark
    CommandLineProblem problem;     // what the started program reads
    const char* culprit;
    bool tray;
    const char* folder;
};

inline const std::vector<ProgramNameCase>& ProgramNameCases() {
    using P = CommandLineProblem;
    static const std::vector<ProgramNameCase> cases = {
        // As the program writes it, and quoted with less.
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray /statedir \"C:\\elsewhere\"", true, P::None, "", true, "C:\\elsewhere"},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe\"", true, P::None, "", false, ""},
        {"  \"C:\\Program Files\\Quill\\TestQuillmere.exe\" /tray", true, P::None, "", true, ""},
        // Unquoted with spaces, as some tools write it: the system starts
        // this program, which must not split its own path.
        {"C:\\Program Files\\Quill\\TestQuillmere.exe /tray", true, P::None, "", true, ""},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe", true, P::None, "", false, ""},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe\t/tray", true, P::None, "", true, ""},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe  /tray /statedir \"D:\\a b\"", true, P::None, "", true, "D:\\a b"},
        {"C:\\Program Files\\Quill\\TestQuillmere /tray", true, P::None, "", true, ""},   // the system adds ".exe"
        {"\"C:\\Program Files\\Quill\\TestQuillmere\" /tray", true, P::None, "", true, ""},
        // Another letter case is the same file.
        {"\"c:\\program files\\quill\\TESTQUILLMERE.EXE\" /tray", true, P::None, "", true, ""},
        {"c:\\PROGRAM FILES\\quill\\testquillmere.exe /TRAY", true, P::None, "", true, ""},
        // Another copy, an old path, a longer name: not this program, and read
        // as the system splits any other program's line.
        {"\"D:\\Tools\\TestQuillmere.exe\" /tray", false, P::None, "", true, ""},
        {"\"C:\\Program Files\\Quill\\old\\TestQuillmere.exe\" /tray", false, P::None, "", true, ""},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe.bak\"", false, P::None, "", false, ""},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe2 /tray", false, P::UnknownSwitch, "Files\\Quill\\TestQuillmere.exe2", false, ""},
        {"C:\\Program Files\\Quill", false, P::UnknownSwitch, "Files\\Quill", false, ""},
        {"C:\\Program Files\\Quill\\TestQuillmere.exe.exe /tray", false, P::UnknownSwitch, "Files\\Quill\\TestQuillmere.exe.exe", false, ""},
        // Garbage.
        {"", false, P::None, "", false, ""},
        {"   ", false, P::None, "", false, ""},
        {"\"\"", false, P::None, "", false, ""},
        {"\"C:\\Program Files\\Quill\\TestQuillmere.exe /tray", false, P::None, "", false, ""},   // the quote never ends
        {"\x01\xFF\xFE garbage \"", false, P::UnknownSwitch, "garbage", false, ""},
    };
    return cases;
}
