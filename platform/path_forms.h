// The other forms of a path of MAX_PATH (260) or more characters, for the
// system calls that take no such path as it is.
#pragma once

#include <string>

// The \\?\ form the wide file calls take beyond MAX_PATH; a shorter path, or
// one not from a drive or a share, as it is.
std::wstring LongPathForm(const std::wstring& path);

// The short (8.3) form of a path of MAX_PATH or more, for calls and programs
// that open no longer one; the path as it is when it is shorter or its
// volume keeps no short names.
std::wstring ShortPathForm(const std::wstring& path);

// `path` in the ANSI code page, widened.
std::wstring WidePath(const std::string& path);

// `path` in the ANSI code page, as records keep paths: as it is where the code
// page holds every character; else in its short (8.3) form, which names the
// same file, where the volume gives one the code page holds (the folders
// alone where the file's own name fits: programs are known by it); else with
// "?" for what the code page cannot hold (no best-fit look-alike, which
// could name another file). `whole` gets `path` where the form returned is not it, and
// is emptied otherwise.
std::string AnsiPathForm(const std::wstring& path, std::wstring& whole);
