// The program's own notification icon: what brings the window back when it
// is hidden, and what a start at log-on shows. The shell's calls wait on the
// shell, so they run on the shell worker; the icon is asked for again until
// the shell takes it (at log-on the shell may not be up yet, and a new
// notification area knows nothing of it), and it goes with this object.
#pragma once

#include "trayicons/model/background_worker.h"

#include <windows.h>

#include <memory>

class OwnNotifyIcon {
public:
    // The icon notifies `window` with OwnIconMessage.
    OwnNotifyIcon(BackgroundWorker& worker, HWND window, HICON icon);
    // Takes the icon out of the shell, waiting a second at most; nothing is
    // asked of a shell left to itself (LeaveToShell).
    ~OwnNotifyIcon();
    OwnNotifyIcon(const OwnNotifyIcon&) = delete;
    OwnNotifyIcon& operator=(const OwnNotifyIcon&) = delete;

    // Asks the shell for the icon, unless it holds it or is being asked.
    void Show();
    // The shell made its notification area anew: it holds the icon no more.
    void ShellForgot();
    // The texts are in another language now: the icon's tooltip says so.
    void Retell();
    // The shell took the icon and has not been made anew since.
    bool Shown() const { return state_->shown; }
    // The shell does not answer: the icon is left for it to drop with the
    // window, rather than waited on.
    void LeaveToShell() { leftToShell_ = true; }

private:
    struct State {
        bool shown = false;
        bool asking = false;
        unsigned shellGeneration = 0;   // grows at each ShellForgot
    };

    BackgroundWorker& worker_;
    HWND window_;
    HICON icon_;
    // Shared with the second halves of the worker's jobs, which may come due
    // after this object is gone.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    bool leftToShell_ = false;
};
