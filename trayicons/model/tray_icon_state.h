// The record of one notification-area icon and the table of records that
// backs the main window's list, with every rule of what a refresh and the
// user's actions do to it. Portable: the platform side lives in the *_win32
// adapter files and hands in snapshots.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "trayicons/model/hide_rules.h"
#include "trayicons/model/notification_area_snapshot.h"
#include "trayicons/model/state_file_results.h"
#include "trayicons/model/tray_icon_run_state.h"

// One icon of the notification area as the state file saves it: these seven
// fields, in this order. Handles are the 32-bit values the shell gives; they
// are never dereferenced here.
struct TrayIconState {
    std::string path;              // executable of the owning process, as the system reported it
    std::string tips;              // tooltip, in the ANSI code page: what the state file holds
    int32_t bShow = 0;             // nonzero: in the notification area; 0: hidden by us
    uint32_t hWnd = 0;             // owner window, notified of mouse actions on the icon
    uint32_t hIcon = 0;            // the owner's icon handle: what showing the icon again passes
    uint32_t uID = 0;              // the owner's identifier of the icon
    uint32_t uCallbackMessage = 0; // message the owner receives for the icon
};

// A hide or show that the rules or the user ask of the notification area, in
// an owner's name. Each reader chooses the shell's call for it: taking the icon
// out and adding it back where the shell shows what it holds, setting and
// clearing its hidden state where the shell keeps hidden icons.
struct IconCall {
    enum Action : uint8_t { Show, Hide };
    Action action = Show;
    TrayIconState icon;       // the values to pass (a copy of the saved record)
    std::u16string tooltip;   // the tooltip to pass, every character the record knows (WideTooltip)
};

// What one refresh did, for the window and the adapter.
struct RefreshOutcome {
    std::vector<IconCall> calls;   // hide again, or add back after a shell restart
    bool areaRecreated = false;    // a new notification area: this program's own icon must go back too
    bool rowsChanged = false;      // a record came, went or changed what its row shows
    NotificationAreaState state = NotificationAreaState::NoShell;
};

// What a double-click on a record asks for.
enum class ToggleAction {
    Refuse,        // the shell's or this program's own icon: never touched
    Hide,          // delete the icon in its owner's name
    Show,          // add it back
    AskToForget,   // hidden, and its program is not running: only forgetting it is possible
    AskToRemoveRule,   // a hide rule keeps its program's icons hidden: only taking the rule away could show it
};

// The model behind the main window: every record the list shows, and the
// rules that keep them true to the notification area.
//
// Records stay in the order they came; `id`s grow in that order, so a record
// is found by id with a binary search. Beside each saved record the table
// keeps what this run knows of its row (TrayIconRunState), index for index.
class TrayIconStateTable {
public:
    TrayIconStateTable();
    ~TrayIconStateTable();
    TrayIconStateTable(const TrayIconStateTable&) = delete;
    TrayIconStateTable& operator=(const TrayIconStateTable&) = delete;

    size_t Count() const { return states.size(); }
    const TrayIconState& operator[](size_t i) const { return states[i]; }
    // What this run keeps of record i beside what is saved.
    const TrayIconRunState& RunState(size_t i) const { return runStates_[i]; }
    // Address of slot i; the identity column of the list.
    const TrayIconState* SlotAddress(size_t i) const { return states.data() + i; }
    // Index of the record with this id, or Count() when there is none.
    size_t IndexOfId(uint32_t id) const;

    // Appends a copy, with what this run knows of it, under a new id;
    // returns its index.
    size_t Append(const TrayIconState& state, const TrayIconRunState& run = TrayIconRunState());
    void Remove(size_t i);
    void Empty();
    // The image the adapter chose for record i to be drawn with.
    void SetImage(size_t i, uint32_t image);
    // The executables running at the last look that listed them.
    void SetRunningPaths(std::vector<std::string> paths) { processPaths = std::move(paths); }
    const std::vector<std::string>& RunningPaths() const { return processPaths; }
    // Merges records equal in path, hWnd, uID and uCallbackMessage into the
    // first of them, which is hidden when any of them is.
    void MergeIdenticalRecords();

    // ---- The refresh rules -------------------------------------------------
    // Brings the table in line with what the notification area shows now:
    // matches icons to records, takes out again hidden icons that came back,
    // lets a restarted program's icon take over its hidden record, appends new
    // icons, removes shown records whose icon or program is gone, and after a
    // shell restart asks to add back the icons their owners did not (where
    // the snapshot knows their callback messages).
    RefreshOutcome ApplySnapshot(const NotificationAreaSnapshot& snapshot);
    // "TaskbarCreated": the shell made its notification area anew.
    void NoteShellRestarted();
    // Sets each record's ownerAlive from a fresh look at the windows.
    void UpdateOwners(const WindowOwners& owners);
    // The same for the records of the windows in `asked` alone, the others
    // keeping what the last look found.
    void UpdateOwnersOf(const std::vector<uint32_t>& asked, const WindowOwners& owners);
    // Every owner window the records name, once each: what a look must check.
    std::vector<uint32_t> OwnerWindows() const;

    // ---- The user's actions ------------------------------------------------
    ToggleAction DecideToggle(size_t index) const;
    // What hiding or showing record i passes to the shell.
    IconCall IconCallFor(size_t i, IconCall::Action action) const;
    // The shell's answer to a Hide or Show: the record changes only when the
    // shell accepted.
    void CommitToggle(size_t index, bool accepted);
    // The record the exit question names: the first hidden one whose owner
    // window still exists (only those could be shown before exiting), or null.
    const TrayIconState* ExitQuestionRecord() const;

    // ---- Hide rules ----------------------------------------------------------
    // Every look hides at once each icon of a program a rule covers, in its
    // owner's name, and notes the record as the rule's (HideRules).
    const HideRules& Rules() const { return hideRules_; }
    // Rules read from the rules file join this run's; the next look hides
    // what they cover.
    void MergeHideRules(const std::vector<HideRule>& read) { hideRules_.Merge(read); }
    // Adds a rule for record i's program and hides its shown records now:
    // the calls to make. None when a rule covers it already.
    std::vector<IconCall> AddHideRule(size_t i);
    // Takes rule r away and gives back what it hid: a record whose owner
    // lives is shown (the calls to make), one whose program is gone forgotten,
    // as its icon will come as a new one when the program starts.
    std::vector<IconCall> RemoveHideRule(size_t r);
    // Whether the rules or what they hid changed since the last call.
    bool TakeRulesChange() { return hideRules_.TakeChange(); }

    // ---- Saving as the records change -------------------------------------
    // Whether what the state file holds changed since the last call, which
    // forgets it: a record came, went or was merged, hidden, shown or taken
    // over by its restarted program. A new tooltip or icon handle alone is no
    // such change: animated icons change theirs every second, and the file
    // gets them with the next save.
    bool TakeUnsavedChange();

    // ---- The state file ----------------------------------------------------
    // Where the state file is read and written: StateFileName in the working
    // directory unless set. The program sets the absolute path it made once
    // at start-up, so that a later working directory changes nothing.
    void SetStateFilePath(const std::string& path) { stateFilePath_ = path; }
    const std::string& StateFilePath() const { return stateFilePath_; }
    // Writes the state file completely, then puts it in the place of the old
    // one; when it could not, the old one is left as it was.
    StateFileSave SaveStateFile();
    // Empties the table and reads the state file's records into it. A file
    // that gives no records is moved aside, and one read only after repairs
    // or a loss is copied aside, before any save replaces it. A file another
    // program holds is left alone (Held).
    StateFileLoad LoadStateFile(const LockedFileWait& wait = LockedFileWait());
    // What the next write must first do with the file the load found, and
    // that it was done.
    StateFileKeeping KeepingBeforeSave() const { return keepBeforeSave_; }
    void KeptBeforeSave() { keepBeforeSave_ = StateFileKeeping::Nothing; }

    // ---- A state file read after the run began ----------------------------
    // Takes the records `read` loaded, as a start-up load would have given
    // them to the looks: a record this run holds too takes the file's
    // visibility unless the user hid or showed it in this run (or
    // `busyId`'s hide or show is on its way); a hidden record of the file
    // hides a shown record of the same program and icon whose window the
    // file's record names no longer; the others are added. `read` also hands
    // over what must be kept before the next save. A file's record of an
    // icon in `forgotten` (forgotten by the user before the file was read)
    // stays forgotten.
    void MergeReadRecords(TrayIconStateTable& read, uint32_t busyId,
                          const std::vector<TrayIconState>& forgotten = {});
    // Adds the records of an earlier state file (one a copy kept in another
    // folder) that this table, read from the state file, does not hold: for
    // the same icon this table's record wins, and the others come as they
    // were, hidden ones hidden.
    void AddEarlierRecords(const TrayIconStateTable& earlier);

private:
    // Removes the records marked, in one pass that keeps the order of the
    // rest; true when any went.
    bool RemoveMarked(const std::vector<bool>& marked);

    // One contiguous block: the list's identity column shows slot addresses.
    std::vector<TrayIconState> states;
    std::vector<TrayIconRunState> runStates_;   // states[i]'s row, in step with states
    std::vector<std::string> processPaths;
    TrayIconState scratch;   // the working record of a refresh
    std::string stateFilePath_;
    uint32_t nextId_ = 1;
    bool unsavedChange_ = false;
    uint64_t knownArea_ = 0;         // areaIdentity of the last snapshot read
    int restartRefreshesLeft_ = 0;   // refreshes owners still get to add their icons back
    StateFileKeeping keepBeforeSave_ = StateFileKeeping::Nothing;
    HideRules hideRules_;
};

// Handles travel as the 32-bit values a 32-bit shell gives. Handing one back to
// the system widens it by sign extension, as 64-bit Windows expects of handles
// that 32-bit processes share.
inline intptr_t WidenHandle(uint32_t value) { return static_cast<int32_t>(value); }
inline uint32_t NarrowHandle(const void* handle) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

// File name of the state file, in the working directory unless the program
// names another folder (SetStateFilePath).
extern const char* const StateFileName;

// The state file's text for a table, byte for byte.
std::string FormatStateFile(const TrayIconStateTable& table);

// Writes `text` (FormatStateFile's) in the place of the state file at `path`
// once it is completely written, after keeping the file the load found as
// `keepFirst` asks; nothing is written when that keeping fails. Touches no
// table: it runs on the thread that writes files.
StateFileSave WriteStateFile(const std::string& path, const std::string& text, StateFileKeeping keepFirst);
// Writes `text` to a new file beside the state file at `path`
// ("<path>.this-run-YYYYMMDD-HHMMSS"), which another program holds and which
// was never read: it is not written over.
StateFileSave WriteStateFileBeside(const std::string& path, const std::string& text);
// Renames an earlier state file whose records a save now holds to
// "<path>.merged-YYYYMMDD-HHMMSS", so that it is not merged again and nothing
// of it is lost; true when done or when it is gone.
bool RetireEarlierStateFile(const std::string& path);
