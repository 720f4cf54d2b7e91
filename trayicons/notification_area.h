// The shell's notification area, seen from outside: the adapter between the
// platform and the table's rules. It reads every toolbar button of the
// notification area (and of its overflow area) into a snapshot, or, where the
// taskbar has no such toolbar, the shell's icon settings (icon_settings_reader.h);
// lists the running executables, looks at owner windows, and makes the icon
// calls in owners' names. Nothing else touches the platform's side of icons.
//
// It runs once a second all day, so a look at an unchanged notification area
// must cost next to nothing: it keeps a buffer in the shell and the paths of
// processes from one look to the next, and reads what may have changed, the
// buttons, records and tooltips, in as few calls as the buttons allow.
#pragma once

#include <cstdint>
#include <vector>

#include "trayicons/icon_settings_reader.h"
#include "trayicons/row_images.h"
#include "trayicons/running_processes.h"
#include "trayicons/shell_toolbar.h"
#include "trayicons/tray_icon_state.h"

class NotificationArea {
public:
    NotificationArea();
    ~NotificationArea();
    NotificationArea(const NotificationArea&) = delete;
    NotificationArea& operator=(const NotificationArea&) = delete;

    // One look: every button, the running executables, and the owners of the
    // icons and of `windows`.
    NotificationAreaSnapshot Read(const std::vector<uint32_t>& windows);
    // Whether the shell's taskbar window answers within `ms`: a hung shell
    // would hold an icon call until it wakes, and then make it unasked.
    bool ShellAnswers(unsigned ms) const;
    // The call's NIM_ADD or NIM_DELETE in the owner's name; true when the
    // shell accepted. An icon is added with the owner's handle when it still
    // works, else with the owner executable's icon (RowImages), never without
    // one. Where the last look read the shell's settings, the icon's hidden
    // state is set or cleared instead.
    bool SetIconVisibility(const IconCall& call);
    // Moves the icon to the taskbar or the overflow, where the last look read
    // the shell's settings; true when the shell's settings took it.
    bool SetIconPlace(const TrayIconState& icon, IconPlace place);

private:
    RowImages images_;               // what icons added back are given
    RunningProcesses processes_;
    ShellToolbar toolbar_;           // the notification area's own
    ShellToolbar overflowToolbar_;   // the overflow flyout's
    IconSettingsReader settings_;    // where the taskbar has no toolbar
    bool settingsRead_ = false;      // the last look read the settings
};

// One refresh on one thread: look, apply the rules, make the calls the rules
// ask for, and choose the images of the records that changed.
RefreshOutcome RefreshTable(TrayIconStateTable& table, NotificationArea& area, RowImages& images);

// This is a 32-bit process on 64-bit Windows.
bool RunningUnderWow64();
// The taskbar has a notification-area toolbar (Windows 7 to 10), the one the
// toolbar reader reads; Windows 11's has none.
bool TaskbarHasToolbar();
