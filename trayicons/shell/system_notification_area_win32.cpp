/*
 * Puts two icon readers behind one interface: Read lets one of them fill the snapshot and notes it
 * in lastReader_, and MakeCall and SetIconPlace go to that one until the next look.
 */
#include "trayicons/shell/system_notification_area.h"

SystemNotificationArea::SystemNotificationArea() = default;

SystemNotificationArea::~SystemNotificationArea() = default;

NotificationAreaSnapshot SystemNotificationArea::Read(const std::vector<uint32_t>& windows) {
    NotificationAreaSnapshot snapshot;
    // Comes first because the settings reader picks its entries by runningPaths.
    snapshot.processesListed = processes_.List(snapshot.runningPaths);

    const TaskbarWindows area = FindTaskbarWindows();
    // Made anew for each look, since a window handle can pass to another process between looks.
    WindowProcesses windowProcesses;
    // Without a toolbar, the shell's settings tell the icons where it keeps
    // any; every other look, one without a taskbar or without either kind of
    // notification area too, is the toolbar reader's.
    const bool toolbarFound = area.toolbar || area.overflowToolbar;
    if (area.tray && !toolbarFound && settingsReader_.Read(area, processes_, windowProcesses, snapshot)) {
        lastReader_ = &settingsReader_;
    } else {
        toolbarReader_.Read(area, processes_, windowProcesses, snapshot);
        lastReader_ = &toolbarReader_;
    }
    // Windows without a process id get no entry in the map.
    for (uint32_t window : windows) {
        if (const uint32_t processId = windowProcesses.Of(window))
            snapshot.windowOwners.emplace(window, processes_.PathOf(processId));
    }
    return snapshot;
}

// Without the leading :: the method would call itself.
bool SystemNotificationArea::ShellAnswers(unsigned ms) { return ::ShellAnswers(ms); }

bool SystemNotificationArea::MakeCall(const IconCall& call) { return lastReader_->MakeCall(call); }

bool SystemNotificationArea::SetIconPlace(const TrayIconState& icon, IconPlace place) {
    return lastReader_->SetIconPlace(icon, place);
}

WindowOwners SystemNotificationArea::OwnersOf(const std::vector<uint32_t>& windows) { return owners_.OwnersOf(windows); }

bool SystemNotificationArea::ChooseImages(TrayIconStateTable& table) { return images_.Choose(table); }

void SystemNotificationArea::ReleaseUnusedImages(const TrayIconStateTable& table) {
    // Both holders are told whichever reader made the last look, since the other may still keep
    // images from earlier ones.
    images_.ReleaseUnused(table);
    settingsReader_.ReleaseUnusedImages(table);
}
