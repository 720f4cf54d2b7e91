// Where this run's own messages go. Started with a standard output or error
// (a console, a file, a pipe), the program writes them there and never waits
// on a message box, so a script goes on; started without, it shows them in
// message boxes as a window program does.
#pragma once

#include <windows.h>

#include <string>

class MessageOutput {
public:
    // Looks at the standard handles once; a console handle joins the parent's
    // console, which a window program is not attached to by itself.
    MessageOutput();

    // True when messages go to a standard handle rather than to boxes.
    bool ToStream() const { return out_ || error_; }
    // Results: standard output, else standard error, else a box.
    void Result(const std::wstring& text) const;
    // Problems: standard error, else standard output, else a box with `boxIcon`.
    void Problem(const std::wstring& text, UINT boxIcon = MB_ICONERROR) const;

private:
    HANDLE out_ = nullptr;
    HANDLE error_ = nullptr;
};

// The string `id` of the program's string table, in the user's language.
std::wstring LoadText(UINT id);
// `text` with each "%1" replaced by `value`.
std::wstring WithValue(std::wstring text, const std::wstring& value);
// A text the program holds in the ANSI code page.
std::wstring FromAnsi(const std::string& text);
