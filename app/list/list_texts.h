// The program's own words in the list and in messages about a record, in the
// chosen language: headings, states, places, the path's marks. A path is the
// record's data; the stand-in for one that could not be read is said anew.
#pragma once

#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/model/tray_icon_state.h"

#include <cstdint>
#include <string>

std::wstring HeadingText(int column);
// "显示" / "Shown" for an icon in the notification area, "隐藏" / "Hidden" for
// one hidden by us.
std::wstring StateText(int32_t bShow);
// Empty where the shell does not say.
std::wstring PlaceText(IconPlace place);
// A record's path as the user reads it: the ANSI text widened, or for a
// process whose path could not be read, that said in the chosen language.
std::wstring PathForUser(const std::string& path);
// The path column's text: the path whole where this run knows it, and a mark
// when it has no short form.
std::wstring PathCellText(const TrayIconState& state, const TrayIconRunState& run);
