// GUIDs as the registry writes them in text, "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}",
// and as 16 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// A GUID in the platform's memory layout: the first three fields
// little-endian, the last eight bytes in the order written.
using GuidBytes = std::array<uint8_t, 16>;

// Characters of a GUID's text, braces included.
constexpr size_t GuidTextLength = 38;

// Reads the GUID text that starts at `at` of `text` (hex digits of either
// case); false when no GUID's text starts there.
bool ParseGuidText(const std::wstring& text, size_t at, GuidBytes& guid);

// A GUID found in text: its text as written, braces included, and the value
// read from it, handed on together so that no one reads the text again.
struct WrittenGuid {
    std::wstring text;
    GuidBytes bytes{};
};
