// The shell's notification area as the model sees it: what a look found, the
// hides and shows made in owners' names, and the few questions the window's
// thread asks of the platform. The program's implementation talks to the
// real shell (system_notification_area.h); the native tests give a made-up
// one, so that the protocol that drives it (icon_manager.h) is tested where
// it runs.
//
// The calls of the first group wait on the shell, which may answer late or
// never: they run on the shell worker's thread only. Those of the second
// group are quick and run on the window's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/model/tray_icon_state.h"

class NotificationArea {
public:
    virtual ~NotificationArea() = default;

    // ---- On the shell worker's thread ----------------------------------------
    // One look: every icon, the running executables, and the owners of the
    // icons and of `windows`.
    virtual NotificationAreaSnapshot Read(const std::vector<uint32_t>& windows) = 0;
    // Whether the shell answers within `ms`: a hung shell would hold an icon
    // call until it wakes, and then make it unasked.
    virtual bool ShellAnswers(unsigned ms) = 0;
    // Hides or shows the call's icon in its owner's name; true when the
    // shell accepted.
    virtual bool MakeCall(const IconCall& call) = 0;
    // Moves the icon to the taskbar or the overflow, where the shell lets the
    // user choose; true when the shell took it.
    virtual bool SetIconPlace(const TrayIconState& icon, IconPlace place) = 0;

    // ---- On the window's thread -----------------------------------------------
    // The owners of the live windows among `windows`, looked at now.
    virtual WindowOwners OwnersOf(const std::vector<uint32_t>& windows) = 0;
    // Chooses what the list draws for records that have no image yet; true
    // when it chose any.
    virtual bool ChooseImages(TrayIconStateTable& table) = 0;
    // Lets go of images that no record uses any more.
    virtual void ReleaseUnusedImages(const TrayIconStateTable& table) = 0;
};
