// One copy of the program per session. Two copies would hide and show the
// same icons behind each other's back, each add its own icon, and each write
// the state file at exit over the other's; so a second start brings the
// running copy's window to the front and ends without touching anything.
#pragma once

#include <windows.h>

// The running copy's window answers ShowMainWindowMessage with this.
constexpr LRESULT ShownMainWindowAnswer = 0x51554C4C;   // "QULL"

class SingleInstance {
public:
    // Claims the session for this copy, unless another copy holds it.
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool IsFirst() const { return first_; }
    // Brings the running copy's window to the front, waiting a while for it
    // to appear; false when it did not answer.
    bool BringRunningCopyForward() const;

private:
    HANDLE mutex_;
    bool first_;
};

// Marks `hwnd` as the window a second start brings forward, and takes the
// mark off again before the window goes.
void MarkMainWindow(HWND hwnd);
void UnmarkMainWindow(HWND hwnd);
// What a second start sends the marked window.
UINT ShowMainWindowMessage();

// What the installer sends the marked window before it replaces the program:
// the copy closes as the user's close does, saving its files, but never waits
// for the user. An icon still hidden does not hold it (its record is saved,
// and the next start lists it); a state file it could not write does (going
// would lose what the file lacks), and so does a box of its own that is open.
// The answers tell the installer what to say.
UINT ExitMessage();
constexpr LRESULT ExitingAnswer = 0x51455830;                // closing, its files saved
constexpr LRESULT ExitingIconsHiddenAnswer = 0x51455831;     // closing; icons it hid stay hidden
constexpr LRESULT ExitingWrittenBesideAnswer = 0x51455832;   // closing; its records went beside a held state file
constexpr LRESULT ExitRefusedUnsavedAnswer = 0x51455833;     // staying: its state file could not be written
constexpr LRESULT ExitRefusedBusyAnswer = 0x51455834;        // staying: a box of its own waits for the user

// The running copy's marked window, or null.
HWND FindMainWindow();
// True when a copy holds the session, started or still starting.
bool RunningCopyClaimsSession();
