// What the row menu asks of the shell: showing a program in its folder and
// putting a path on the clipboard. Paths are in the ANSI code page.
#pragma once

#include <windows.h>

#include <string>

// Opens the folder of `path` in the file manager with the file selected; only
// the folder when the file is gone. False when not even the folder exists.
// `whole`, where not empty, is the path itself, which `path` only stands for
// (a short form, or one with "?" for what the code page cannot hold).
bool ShowInFolder(const std::string& path, const std::u16string& whole = std::u16string());
// Puts `text` on the clipboard as Unicode (`whole` where not empty) and as
// ANSI text.
bool CopyToClipboard(HWND owner, const std::string& text, const std::u16string& whole = std::u16string());
