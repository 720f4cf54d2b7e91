// A record's tooltip in UTF-16, as the shell holds it and as owners pass it:
// the form that keeps every character, beside the ANSI form the state file
// holds.
#pragma once

#include <cstddef>
#include <string>

struct TrayIconState;
struct TrayIconRunState;

// The record's tooltip as the shell held it (kept in its row's run state);
// for a record known only from the state file, its ANSI form converted.
std::u16string WideTooltip(const TrayIconState& state, const TrayIconRunState& run);

// The longest prefix of `text` of at most `maxUnits` UTF-16 units that does
// not end between the two halves of a surrogate pair.
std::u16string CutWideText(const std::u16string& text, size_t maxUnits);
