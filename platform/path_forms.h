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
