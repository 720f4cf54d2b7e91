// Whether a state file is one this program wrote and nobody changed since.
#pragma once

#include <string>

// Whether `text` (the ANSI code page) is byte for byte what this program
// writes for the records it holds.
bool IsOwnStateFileText(const std::string& text);
