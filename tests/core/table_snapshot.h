// A look that finds every record's icon as the record has it, its owner alive
// and its program running: what a quiet refresh gives the table. A test
// changes an icon in it to make the change a refresh would bring.
#pragma once

#include "trayicons/model/tray_icon_state.h"

inline NotificationAreaSnapshot SnapshotOfTable(const TrayIconStateTable& table) {
    NotificationAreaSnapshot snapshot;
    snapshot.state = NotificationAreaState::Read;
    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        NotificationAreaIcon icon;
        icon.path = state.path;
        icon.tips = state.tips;
        icon.wideTips = table.RunState(i).wideTips;
        icon.hWnd = state.hWnd;
        icon.uID = state.uID;
        icon.uCallbackMessage = state.uCallbackMessage;
        icon.hIcon = state.hIcon;
        icon.image = table.RunState(i).image;
        icon.place = table.RunState(i).place;
        snapshot.icons.push_back(icon);
        snapshot.runningPaths.push_back(state.path);
        snapshot.windowOwners.emplace(state.hWnd, state.path);
    }
    return snapshot;
}
