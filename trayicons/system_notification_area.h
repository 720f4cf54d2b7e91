// The notification area of the shell this program runs under: it reads every
// toolbar button of the notification area (and of its overflow area) into a
// snapshot, or, where the taskbar has no such toolbar, the shell's icon
// settings (icon_settings_reader.h); lists the running executables, looks at
// owner windows, and makes the icon calls in owners' names. Nothing else
// touches the platform's side of icons.
//
// It runs once a second all day, so a look at an unchanged notification area
// must cost next to nothing: it keeps a buffer in the shell and the paths of
// processes from one look to the next, and reads what may have changed, the
// buttons, records and tooltips, in as few calls as the buttons allow.
#pragma once

#include <cstdint>
#include <vector>

#include "trayicons/icon_settings_reader.h"
#include "trayicons/notification_area.h"
#include "trayicons/row_images.h"
#include "trayicons/running_processes.h"
#include "trayicons/shell_toolbar.h"
#include "trayicons/shell_windows.h"

class SystemNotificationArea : public NotificationArea {
public:
    SystemNotificationArea();
    ~SystemNotificationArea() override;
    SystemNotificationArea(const SystemNotificationArea&) = delete;
    SystemNotificationArea& operator=(const SystemNotificationArea&) = delete;

    NotificationAreaSnapshot Read(const std::vector<uint32_t>& windows) override;
    bool ShellAnswers(unsigned ms) override;
    // An icon is shown with the owner's handle when it still works, else with
    // the owner executable's icon (RowImages), never without one. Where the
    // last look read the shell's settings, the icon's hidden state is set or
    // cleared instead.
    bool MakeCall(const IconCall& call) override;
    // Where the last look read the shell's settings.
    bool SetIconPlace(const TrayIconState& icon, IconPlace place) override;

    WindowOwners OwnersOf(const std::vector<uint32_t>& windows) override;
    bool ChooseImages(TrayIconStateTable& table) override;
    void ReleaseUnusedImages(const TrayIconStateTable& table) override;

private:
    // One set of images for the rows and for the icons shown in owners'
    // names: the worker's calls and the window's rows ask it from two threads.
    RowImages images_;
    // On the worker's thread.
    RunningProcesses processes_;
    ShellToolbar toolbar_;           // the notification area's own
    ShellToolbar overflowToolbar_;   // the overflow flyout's
    IconSettingsReader settings_;    // where the taskbar has no toolbar
    bool settingsRead_ = false;      // the last look read the settings
    // On the window's thread.
    WindowOwnerLookup owners_;
};
