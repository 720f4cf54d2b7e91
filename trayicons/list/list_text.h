// What a list cell shows of a record's text. The record keeps its text as the
// owner gave it; only the cell is made to read as one line. The program's own
// words (states, places, marks) are the window's, in the chosen language.
#pragma once

#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/model/tray_icon_state.h"

#include <cstdint>
#include <functional>
#include <string>

// The identity column: the signed decimal of the record slot's address (32
// bits on a 32-bit build, 64 on a 64-bit one).
std::string IdentityText(const void* slot);

// The path column: the owner's path whole where this run knows it, else as the
// record keeps it.
std::u16string PathText(const TrayIconState& state, const TrayIconRunState& run);
// True when the path column says the path has no short form: the record keeps
// a lost character ("?": the ANSI code page cannot hold a name in it, and its
// volume gives no short form), so the state file cannot tell its program from
// another.
bool PathLacksShortForm(const TrayIconState& state);

// Line breaks (CR LF, CR, LF) and tabs read as one space each; other control
// characters (below 0x20, and DEL) are left out. Double-byte characters of the
// ANSI code page pass whole.
std::string OneLineText(const std::string& text);
// The same for UTF-16 text.
std::u16string OneLineText(const std::u16string& text);

// A path for a cell `room` wide, as `width` measures text: the whole path
// when it fits, else as Explorer shows it: the start of the path and the file
// name with "..." for the folders between, so the program's name is the last
// thing to go ("C:\\Program Files\\...\\App03.exe"). When not even "...\\"
// and the file name fit, that is what it gives; the cell cuts the rest.
// Cuts fall between whole characters of the ANSI code page.
std::string ElidePathMiddle(const std::string& path, int room, const std::function<int(const std::string&)>& width);
