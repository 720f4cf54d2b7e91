// The notification area of the shell this program runs under: each look
// reads the toolbars of the notification area and its overflow area
// (toolbar_icon_reader.h) or, where the taskbar has no toolbar, the shell's
// icon settings (icon_settings_reader.h) into a snapshot; it lists the running
// executables, looks at owner windows, and has the icon calls made in owners'
// names the way the shell of the last look takes them. Nothing else touches
// the platform's side of icons.
//
// It runs once a second all day, so a look at an unchanged notification area
// must cost next to nothing: it keeps a buffer in the shell and the paths of
// processes from one look to the next, and reads what may have changed, the
// buttons, records and tooltips, in as few calls as the buttons allow.
#pragma once

#include <cstdint>
#include <vector>

#include "trayicons/shell/settings/icon_settings_reader.h"
#include "trayicons/model/notification_area.h"
#include "trayicons/shell/common/row_images.h"
#include "trayicons/shell/common/running_processes.h"
#include "trayicons/shell/common/shell_icon_reader.h"
#include "trayicons/shell/common/shell_windows.h"
#include "trayicons/shell/toolbar/toolbar_icon_reader.h"

class SystemNotificationArea : public NotificationArea {
public:
    SystemNotificationArea();
    ~SystemNotificationArea() override;
    SystemNotificationArea(const SystemNotificationArea&) = delete;
    SystemNotificationArea& operator=(const SystemNotificationArea&) = delete;

    NotificationAreaSnapshot Read(const std::vector<uint32_t>& windows) override;
    bool ShellAnswers(unsigned ms) override;
    // Made by the reader of the last look, with that shell's call.
    bool MakeCall(const IconCall& call) override;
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
    ToolbarIconReader toolbarReader_{images_};
    IconSettingsReader settingsReader_;   // where the taskbar has no toolbar
    ShellIconReader* lastReader_ = &toolbarReader_;   // the one that read the last look
    // On the window's thread.
    WindowOwnerLookup owners_;
};
