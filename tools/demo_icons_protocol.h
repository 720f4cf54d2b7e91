// Messages a test posts or sends to a demo icon program's window
// (class "DemoIconsOwner"). They lie far from the callback messages tests
// choose (0x8001 and up); an icon's callback message must not be one of them.
#pragma once

// Adds every icon again with NIM_ADD, as after the shell's restart.
constexpr unsigned DemoIconsReAddMessage = 0xBF01;  // WM_APP + 0x3F01
// wParam = index of an icon among the program's tips: changes that icon's
// tooltip with NIM_MODIFY to "<original tip> #n", n = 1, 2, ... per icon.
constexpr unsigned DemoIconsChangeTipMessage = 0xBF02;  // WM_APP + 0x3F02
