// The notification area of the shells that keep their icons as buttons of a
// toolbar (Windows 7 to 10): the notification area's toolbar and the overflow
// flyout's are walked from outside, each button and the shell's record of its
// icon read out of the shell's memory. An icon is hidden by deleting it in
// its owner's name and shown by adding it back with the wide record, so that
// its tooltip keeps every character. It also tells a look that found no
// taskbar, or a taskbar with neither kind of notification area.
#pragma once

#include "trayicons/shell/common/row_images.h"
#include "trayicons/shell/common/shell_icon_reader.h"
#include "trayicons/shell/toolbar/shell_toolbar.h"

class ToolbarIconReader : public ShellIconReader {
public:
    // `images` gives the icon an owner's icon is shown with; it outlives the reader.
    explicit ToolbarIconReader(RowImages& images) : images_(images) {}

    // Always true: a look without toolbars is told as such.
    bool Read(const TaskbarWindows& area, RunningProcesses& processes, WindowProcesses& windowProcesses,
              NotificationAreaSnapshot& snapshot) override;
    // An icon is shown with the owner's handle when it still works, else with
    // the owner executable's icon (RowImages), never without one.
    bool MakeCall(const IconCall& call) override;
    // These shells do not let the user choose: always false.
    bool SetIconPlace(const TrayIconState& icon, IconPlace place) override;

private:
    RowImages& images_;
    ShellToolbar toolbar_;           // the notification area's own
    ShellToolbar overflowToolbar_;   // the overflow flyout's
};
