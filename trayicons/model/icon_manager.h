// The protocol of the program's work on the notification area: when a look
// runs and what its rules then ask of the shell, a hide or show on its way,
// when the state file is saved, and what closing waits for and asks. The
// window forwards its timer, the user's commands and the shell worker's
// answers here, and shows what the manager reports to its view.
//
// Everything that waits on the shell runs on the shell worker's thread, and
// every read and write of the state file on the file worker's; the rest, and
// every second half, on the window's thread. At most one look, one hide or
// show, one load and one save are on their way at a time. Portable: the native tests
// drive it with a made-up notification area that answers, hangs, refuses,
// restarts and loses icons.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "trayicons/model/exit_rule.h"
#include "trayicons/model/notification_area.h"
#include "trayicons/model/background_worker.h"
#include "trayicons/model/hide_rules_file.h"
#include "trayicons/model/state_file_results.h"
#include "trayicons/model/tray_icon_state.h"

// How long the shell gets before it counts as hung.
struct ShellPatience {
    // Work the shell has had this long without answering means it is hung
    // (or very busy): the area counts as not answering, and hide and show wait.
    std::chrono::milliseconds notAnsweringAfter{2500};
    // A hide or show that waited this long behind other work for the shell is
    // not made: the shell was not answering when the user asked.
    std::chrono::milliseconds lateToggle{1000};
    // How long the shell gets to show that it answers before a hide or show.
    unsigned probeMs = 1000;
};

// What the manager reports, on the window's thread.
class IconManagerView {
public:
    virtual ~IconManagerView() = default;
    // A look is about to be asked of the worker.
    virtual void LookStarting() {}
    // What a look found and did to the table; its calls are on their way.
    virtual void LookTaken(const RefreshOutcome& outcome, bool tooltipsCurrent) = 0;
    // The notification area has had work for too long without answering.
    virtual void ShellNotAnswering() = 0;
    // The shell made its notification area anew without telling: what this
    // program keeps there must go back.
    virtual void AreaRecreated() = 0;
    // The table changed outside a look (a hide, a show, a forget).
    virtual void RowsChanged() = 0;
    // What reading the state file found; again when a file another program
    // held was read at last.
    virtual void Loaded(const StateFileLoad&) {}
    // The state file was written, or not.
    virtual void Saved(const StateFileSave& save) = 0;
    // What reading the hide rules' file found (again when a held one was read).
    virtual void RulesLoaded(const HideRulesLoad&) {}
    // The rules file was written, or not.
    virtual void RulesSaved(const StateFileSave&) {}
    // A hide or show left the icon as it was.
    virtual void ToggleFailed(bool hide, bool notAnswering) = 0;
    // A hide or show has ended, made or not (after ToggleFailed): another may start.
    virtual void ToggleFinished(bool /*accepted*/, bool /*notAnswering*/) {}
    // The shell did not take a move between the taskbar and the overflow.
    virtual void MoveRefused() = 0;
    // A refresh ran to its end, its icon calls included; `startedAt` is what
    // the caller of Refresh gave.
    virtual void RefreshFinished(uint32_t startedAt) = 0;
};

class IconManager {
public:
    // `wake` is called from the worker's thread when a job has finished:
    // the owner then calls RunFinished on its own thread.
    IconManager(std::shared_ptr<NotificationArea> area, IconManagerView& view, std::function<void()> wake,
                ShellPatience patience = ShellPatience());
    IconManager(const IconManager&) = delete;
    IconManager& operator=(const IconManager&) = delete;

    const TrayIconStateTable& Table() const { return table_; }
    // The worker, for other work of the window's on the shell (its own icon).
    BackgroundWorker& Worker() { return worker_; }
    // The second halves of both workers' finished jobs.
    void RunFinished() {
        worker_.RunFinished();
        files_.RunFinished();
    }

    // ---- The state file ----------------------------------------------------
    // Reads the state file at `path`, the one every save of the run writes,
    // on the file worker; looks wait a while for it, and the view hears what it found
    // (Loaded). A file another program holds is tried again at each look
    // until it is read; its records then join the table as a start-up load's
    // would (MergeReadRecords), and nothing is saved over it before.
    //
    // `earlierPath`, when given, is a state file an earlier copy kept in
    // another folder: read with the state file (once that is free), its
    // records that the state file lacks join too (AddEarlierRecords), and
    // after the next save that writes them it is renamed aside
    // (RetireEarlierStateFile), never to be merged again. One that is held,
    // missing or unreadable is left for the next start.
    void Load(const std::string& path, const std::string& earlierPath = std::string());
    // The state file was held by another program and is not read yet.
    bool StateFileHeld() const { return held_; }
    // Saves now and waits for the write (the exit must know what it wrote).
    // A file still held and unread is not written over: the records go to a
    // file beside it. A change that could not be written is tried again at
    // each look until it is.
    StateFileSave SaveNow();

    // ---- Looks ---------------------------------------------------------------
    // A look at the notification area, unless one is on its way (it will show
    // the same). `startedAt` comes back with RefreshFinished.
    void Refresh(uint32_t startedAt = 0);
    // The refresh timer: says when the shell stopped answering, and looks.
    void Tick(uint32_t startedAt = 0);
    // "TaskbarCreated": the shell made its notification area anew.
    void ShellRestarted(uint32_t startedAt = 0);
    // Work has waited on the shell longer than it takes to answer.
    bool ShellNotAnswering() const;

    // ---- What the user does to a record --------------------------------------
    enum class ToggleStart {
        Gone,           // no such record (any more)
        Refused,        // the shell's or this program's own icon: never touched
        AskToForget,    // hidden, and its program is not running: only Forget can follow
        AskToRemoveRule,   // a hide rule keeps it hidden: only RemoveHideRule could show it
        Busy,           // another hide or show is on its way: this one is not made
        NotAnswering,   // the shell does not answer: not made, never queued for later
        Started,        // on its way; the shell's answer comes back through the view
    };
    // Hides or shows the icon of record `recordId`, as the shell allows.
    ToggleStart Toggle(uint32_t recordId);
    // Forgets the record; the file follows.
    void Forget(uint32_t recordId);
    // Moves the record's icon to the other place (taskbar or overflow), where
    // the shell lets the user choose; the look after shows where it went.
    void Move(uint32_t recordId);

    // ---- Hide rules ------------------------------------------------------------
    // Adds a rule for the program of record `recordId` and hides its icons
    // now; every later look hides each new one (TrayIconStateTable). The
    // rules file follows.
    void AddHideRule(uint32_t recordId);
    // Takes rule `rule` (an index into Table().Rules()) away and shows again
    // what it hid.
    void RemoveHideRule(size_t rule);
    // Where the rules file is: beside the state file.
    const std::string& RulesFilePath() const { return rulesPath_; }

    // ---- Closing -------------------------------------------------------------
    // Waits (within the shell's patience) for a hide or show on its way, so
    // that the question and the save see what the shell did, then gives the
    // question about an icon still hidden that could be shown (none: nothing to ask).
    ClosingQuestion ExitQuestion();

    // Runs the worker's jobs and their second halves until none is left, or
    // `limit` has passed; true when none is left. For whoever must see the
    // protocol through without a window's messages (tests, benchmarks).
    bool Settle(std::chrono::milliseconds limit);

private:
    void TakeLook(const NotificationAreaSnapshot& snapshot, uint32_t startedAt);
    void EndRefresh(uint32_t startedAt);
    enum class ToggleEnd { Accepted, Refused, NotAnswering };
    void FinishToggle(uint32_t recordId, bool hide, ToggleEnd end);
    void SaveIfChanged();
    // `start`: the start's load, which the looks wait for.
    void PostLoad(const LockedFileWait& wait, bool start);
    void TakeLoad(const StateFileLoad& load, TrayIconStateTable& read, bool start, const StateFileLoad& earlierLoad,
                  const TrayIconStateTable& earlier);
    // Formats the table now and writes it on the file worker; `after` runs
    // with the result, on the window's thread.
    void PostSave(std::function<void(const StateFileSave&)> after = nullptr);
    void TakeSave(const StateFileSave& save);
    void PostRulesLoad(const LockedFileWait& wait);
    void TakeRulesLoad(const HideRulesLoad& load);
    void SaveRulesIfChanged();
    void PostRulesSave();
    // Hides or shows in owners' names on the shell worker, as a look's calls.
    void PostCalls(std::vector<IconCall> calls);
    // Runs second halves until `done` is true, nothing is left, or `limit` has passed.
    bool RunUntil(std::chrono::milliseconds limit, const std::function<bool()>& done);

    TrayIconStateTable table_;
    std::shared_ptr<NotificationArea> area_;   // shared with jobs that may outlive this object
    IconManagerView& view_;
    ShellPatience patience_;
    bool refreshing_ = false;
    std::optional<uint32_t> toggling_;   // the record whose hide or show is on its way
    bool areaNotAnswering_ = false;      // the last look, or the timer, found the shell not answering
    bool saveOwed_ = false;              // a change the last save could not write
    bool saveQueued_ = false;            // a change that came while a save was on its way
    bool saving_ = false;                // a save is on its way
    bool loading_ = false;               // a load is on its way
    bool startLoading_ = false;          // the start's load is on its way: looks wait a while for it
    std::vector<TrayIconState> forgottenUnread_;   // forgotten before the state file was read
    bool looked_ = false;                // a look was asked of the shell
    std::optional<uint32_t> lookAfterLoad_;   // a look asked for meanwhile, with its startedAt
    bool held_ = false;                  // another program holds the state file, unread
    std::string earlierFile_;            // an earlier state file to merge, until it is retired
    bool earlierMerged_ = false;         // its records joined: a save that writes them retires it
    bool earlierUnsaved_ = false;        // they joined after the last save was made
    std::string rulesPath_;
    bool rulesLoading_ = false;          // a read of the rules file is on its way
    bool rulesHeld_ = false;             // another program holds the rules file, unread
    bool rulesMustNotWrite_ = false;     // an unreadable rules file could not be kept aside
    bool rulesSaving_ = false;
    bool rulesSaveQueued_ = false;       // a change that came while a write was on its way
    bool rulesSaveOwed_ = false;         // a change the last write could not make
    // Last: their threads go before what their jobs use.
    BackgroundWorker files_;                  // reads and writes the state file
    BackgroundWorker worker_;                 // talks to the shell
};
