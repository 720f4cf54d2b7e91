// What loading and saving the state file found, for the window's line of
// text. Texts from the system come in its language and the ANSI code page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct StateFileLoad {
    enum class Outcome : uint8_t {
        Missing,      // there is no state file: the table starts empty
        Read,         // its records were read (perhaps none, perhaps after repairs)
        Unreadable,   // it exists but gave no records: it is kept, the table starts empty
        Held,         // another program holds it open: it is read again later, never written over
    };
    // Why a file was unreadable, or what made a read one not clean.
    enum class Cause : uint8_t {
        None,
        Locked,             // held: another program held it open through every retry
        NotOpened,          // unreadable: denied access, a folder in its place, a failed read
        ConversionFailed,   // unreadable: its encoding could not be converted at all
        NoRecordList,       // unreadable: it holds data but no "TrayIconStates"
        Repaired,           // read: the markup had to be repaired (cut short, stray characters)
        ConversionLoss,     // read: characters were lost converting it
        EncodingDoubt,      // read: an encoding not known, or bytes that are not of the one declared
    };

    Outcome outcome = Outcome::Missing;
    Cause cause = Cause::None;
    // The file moved aside (unreadable) or the copy of its original bytes
    // (read, not clean); "" when none was made. When keeping it failed, the
    // file stays where it is, and no save replaces it before it is kept.
    std::string keptAside;
    // The system's text for the failure that made the file unreadable, or
    // for a failure to keep it aside; "" when the system has none.
    std::string reason;

    // Read, but only after repairs, a loss or a doubt about its encoding:
    // a save would not give the same bytes back.
    bool NotClean() const { return outcome == Outcome::Read && cause != Cause::None; }
};

struct StateFileSave {
    bool written = false;
    // Not written: the system's text for the step that failed ("" when it
    // gave none). The file of the previous run is then as it was.
    std::string reason;
    // An unreadable or not clean file that the load could not keep aside,
    // kept by this save before writing; "" when none.
    std::string keptAside;
    // The file was still held, never read: this run's records were written
    // to this file beside it instead; "" when they went to the file itself.
    std::string writtenBeside;

    explicit operator bool() const { return written; }
};

// How a load waits for a state file that another program holds open (a
// backup, a virus scan): up to `attempts` opens, `pause(n)` after the n-th
// failed one. Without a pause the load sleeps 200 ms, so a file held for
// less than about a second is read at once; one held longer is Held.
struct LockedFileWait {
    int attempts = 5;
    std::function<void(int attempt)> pause;
};

// What the next save must do first with the file the load found and could
// not keep aside: the file is never replaced before it is kept.
enum class StateFileKeeping : uint8_t { Nothing, MoveAside, CopyAside };
