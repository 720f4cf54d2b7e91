// The line above the list: what is wrong with the notification area, then
// what became of the state file (what the load found, for the whole run, and
// what the last save found). Hidden while there is nothing to say; it wraps to
// at most three lines.
#pragma once

#include "trayicons/model/notification_area_snapshot.h"

#include <windows.h>

#include <string>

class NoticeLine {
public:
    void Attach(HWND control) { control_ = control; }
    HWND Window() const { return control_; }

    // Each returns true when the line changed, and so may need another height.
    bool SetAreaState(NotificationAreaState state);
    bool SetLoadNotice(const std::wstring& text);
    bool SetSaveNotice(const std::wstring& text);
    // What became of the hide rules' file: its load, for the whole run, and its last write.
    bool SetRulesLoadNotice(const std::wstring& text);
    bool SetRulesSaveNotice(const std::wstring& text);
    // The texts are in another language now: the area's state says so anew
    // (the notices are given anew by their setters).
    void Retell() { Show(); }
    NotificationAreaState AreaState() const { return areaState_; }
    bool HasLoadNotice() const { return !loadNotice_.empty(); }

    // The height the line takes at `width` in its font: whole lines, at
    // least one, at most three; 0 while it is hidden.
    int Height(int width) const;

private:
    void Show();

    HWND control_ = nullptr;
    NotificationAreaState areaState_ = NotificationAreaState::Read;
    std::wstring loadNotice_;
    std::wstring saveNotice_;
    std::wstring rulesLoadNotice_;
    std::wstring rulesSaveNotice_;
};
