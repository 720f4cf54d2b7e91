// Whether two executable paths name one program for a hide rule: a rule
// must outlive the forms a path takes and the updates a program gets.
#pragma once

#include <string>

// True when `a` and `b` (ANSI code page) name the same program, as Windows
// compares paths and as programs update themselves:
// - letter case aside;
// - a folder in its short (8.3) form ("PROGRA~1") matches the long name it
//   stands for ("Program Files"): the name, without spaces, begins with the
//   short form's stem, and any extension with its own;
// - one folder, and only one, may differ where both name a version: the same
//   word or none ("app-", "v"), then digits and dots ("app-1.0.9",
//   "app-1.1.0"; "v2.3", "v3"), so that a rule outlives an update into a new
//   version folder. The file name itself never differs.
bool SameProgram(const std::string& a, const std::string& b);
