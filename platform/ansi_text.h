// Character-aware operations on multibyte text of the ANSI code page: a
// double-byte character (lead byte and the byte after it) is never split, and
// a search never matches from the middle of one.
#pragma once

#include <string>

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
std::string CutAnsiText(const std::string& text, size_t maxBytes);

// True when `needle` occurs in `haystack` starting at a character boundary.
bool ContainsAnsiText(const std::string& haystack, const std::string& needle);

// Where the last path separator ('\\' or '/') of `path` stands as a
// character of its own, never as the trail byte of a double-byte character;
// npos when there is none.
size_t LastPathSeparator(const std::string& path);

// `text` in UTF-16; a byte that is no character of the code page reads as
// the code page's replacement.
std::u16string WidenAnsiText(const std::string& text);
