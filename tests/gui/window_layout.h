// Lengths of the main window's layout at 96 DPI, as a user measures them.
#pragma once

namespace layout {

// The margin the window keeps around its list.
constexpr int ListMargin = 10;
// The room the list keeps around a cell's text.
constexpr int TextMargins = 12;

}  // namespace layout
