#include "trayicons/model/icon_manager.h"

#include <algorithm>
#include <utility>

#include "trayicons/model/exit_rule.h"

namespace {

// How long the exit waits for the file worker: a slow network or USB drive
// gets this long; a save not done by then counts as not written.
constexpr std::chrono::seconds FileWait{30};

// How long looks wait for the start's load: long enough for a file held a
// moment (its retries) or on a slow drive; a drive that hangs does not keep
// the list empty, the records join when they come.
constexpr std::chrono::seconds StartLoadWait{2};

// A state file held at the start's load is tried again at each look, once.
LockedFileWait OneAttempt() {
    LockedFileWait wait;
    wait.attempts = 1;
    return wait;
}

}  // namespace

IconManager::IconManager(std::shared_ptr<NotificationArea> area, IconManagerView& view, std::function<void()> wake,
                         ShellPatience patience)
    : area_(std::move(area)), view_(view), patience_(patience), files_(wake), worker_(std::move(wake)) {}

void IconManager::Load(const std::string& path, const std::string& earlierPath) {
    table_.SetStateFilePath(path);
    earlierFile_ = earlierPath;
    rulesPath_ = HideRulesPathBeside(path);
    // First, on the same worker: the rules are known when the records join.
    PostRulesLoad(LockedFileWait());
    startLoading_ = true;
    PostLoad(LockedFileWait(), true);
}

void IconManager::PostLoad(const LockedFileWait& wait, bool start) {
    loading_ = true;
    // Read into a table of its own, off the window's thread (the retries
    // sleep, a slow drive answers late); the records join on the window's.
    auto read = std::make_shared<TrayIconStateTable>();
    read->SetStateFilePath(table_.StateFilePath());
    auto load = std::make_shared<StateFileLoad>();
    auto earlier = std::make_shared<TrayIconStateTable>();
    earlier->SetStateFilePath(earlierMerged_ ? std::string() : earlierFile_);
    auto earlierLoad = std::make_shared<StateFileLoad>();
    files_.Post(
        [read, load, earlier, earlierLoad, wait](BackgroundWorker::Clock::duration) {
            *load = read->LoadStateFile(wait);
            // Only with the state file: its records decide which of the earlier ones join.
            if (load->outcome != StateFileLoad::Outcome::Held && !earlier->StateFilePath().empty())
                *earlierLoad = earlier->LoadStateFile(wait);
        },
        [this, read, load, start, earlier, earlierLoad] { TakeLoad(*load, *read, start, *earlierLoad, *earlier); });
}

void IconManager::TakeLoad(const StateFileLoad& load, TrayIconStateTable& read, bool start,
                           const StateFileLoad& earlierLoad, const TrayIconStateTable& earlier) {
    loading_ = false;
    if (start) startLoading_ = false;
    const bool wasHeld = held_;
    held_ = load.outcome == StateFileLoad::Outcome::Held;
    if (held_ && wasHeld) return;   // still held: nothing new
    if (!held_ && !earlier.StateFilePath().empty()) {
        if (earlierLoad.outcome == StateFileLoad::Outcome::Read) {
            read.AddEarlierRecords(earlier);
            earlierMerged_ = true;
            earlierUnsaved_ = true;
        } else {
            earlierFile_.clear();   // none, kept aside as unreadable, or held: not in this run
        }
    }
    if (!held_) {
        table_.MergeReadRecords(read, toggling_.value_or(0), forgottenUnread_);
        forgottenUnread_.clear();
    }
    view_.Loaded(load);
    if (!held_) view_.RowsChanged();
    if (start && !looked_) {
        if (lookAfterLoad_) {
            const uint32_t startedAt = *lookAfterLoad_;
            lookAfterLoad_.reset();
            Refresh(startedAt);
        }
        return;
    }
    // Read after looks ran: its hidden records hide their icons at the look
    // now, and the file gets this run's records.
    SaveIfChanged();
    Refresh();
}

StateFileSave IconManager::SaveNow() {
    // One save at a time, and none before a load on its way has told
    // whether the file can be written over.
    RunUntil(FileWait, [this] { return !loading_ && !saving_ && !rulesSaving_; });
    auto result = std::make_shared<std::optional<StateFileSave>>();
    if (!saving_) PostSave([result](const StateFileSave& save) { *result = save; });
    RunUntil(FileWait, [result] { return result->has_value(); });
    return result->has_value() ? **result : StateFileSave();
}

void IconManager::PostSave(std::function<void(const StateFileSave&)> after) {
    if (saving_) {
        saveQueued_ = true;   // written after the one on its way, with what the table holds then
        return;
    }
    saving_ = true;
    saveOwed_ = false;
    saveQueued_ = false;
    earlierUnsaved_ = false;
    // Never read, so never written over: a load still on its way counts as held.
    const bool beside = held_ || loading_;
    const StateFileKeeping keeping = table_.KeepingBeforeSave();
    auto save = std::make_shared<StateFileSave>();
    // The earlier file goes once the state file holds its records.
    const std::string retire = earlierMerged_ && !beside ? earlierFile_ : std::string();
    auto retired = std::make_shared<bool>(false);
    files_.Post(
        [save, beside, keeping, path = table_.StateFilePath(), text = FormatStateFile(table_), retire, retired](
            BackgroundWorker::Clock::duration) {
            *save = beside ? WriteStateFileBeside(path, text) : WriteStateFile(path, text, keeping);
            if (save->written && !retire.empty()) *retired = RetireEarlierStateFile(retire);
        },
        [this, save, beside, keeping, after, retired] {
            // Not renamed (held): the next save tries again.
            if (*retired) {
                earlierMerged_ = false;
                earlierFile_.clear();
            }
            if (!beside && keeping != StateFileKeeping::Nothing && (save->written || !save->keptAside.empty()))
                table_.KeptBeforeSave();
            TakeSave(*save);
            if (after) after(*save);
        });
}

void IconManager::TakeSave(const StateFileSave& save) {
    saving_ = false;
    // A refused save is owed until one succeeds: a kill before the next
    // change must not lose it.
    if (!save.written) saveOwed_ = true;
    view_.Saved(save);
    if (saveQueued_) PostSave();
}

void IconManager::SaveIfChanged() {
    // A file another program holds is read before anything is written over
    // it; the change waits until then.
    if (held_ || startLoading_) return;
    if (table_.TakeUnsavedChange() || saveOwed_ || earlierUnsaved_) PostSave();
}

// ---- Looks ----------------------------------------------------------------------

void IconManager::Tick(uint32_t startedAt) {
    if (!areaNotAnswering_ && worker_.Busy() >= patience_.notAnsweringAfter) {
        areaNotAnswering_ = true;
        view_.ShellNotAnswering();
    }
    Refresh(startedAt);
}

void IconManager::Refresh(uint32_t startedAt) {
    // The start's records first, so that a hidden icon is not listed as
    // shown; but a drive that does not answer does not keep the list empty.
    if (startLoading_ && files_.Busy() < StartLoadWait) {
        lookAfterLoad_ = startedAt;
        return;
    }
    looked_ = true;
    lookAfterLoad_.reset();
    if (held_ && !loading_) PostLoad(OneAttempt(), false);
    if (rulesHeld_ && !rulesLoading_) PostRulesLoad(OneAttempt());
    if (refreshing_) return;   // the look on its way will show the same
    refreshing_ = true;
    view_.LookStarting();
    auto snapshot = std::make_shared<NotificationAreaSnapshot>();
    worker_.Post([snapshot, area = area_, windows = table_.OwnerWindows()](
                     BackgroundWorker::Clock::duration) { *snapshot = area->Read(windows); },
                 [this, snapshot, startedAt] { TakeLook(*snapshot, startedAt); });
}

void IconManager::TakeLook(const NotificationAreaSnapshot& snapshot, uint32_t startedAt) {
    RefreshOutcome outcome = table_.ApplySnapshot(snapshot);
    areaNotAnswering_ = outcome.state == NotificationAreaState::NotAnswering;
    if (outcome.areaRecreated) view_.AreaRecreated();
    // Images change only with the records; a quiet look chooses none.
    if (area_->ChooseImages(table_) || outcome.rowsChanged) {
        outcome.rowsChanged = true;
        area_->ReleaseUnusedImages(table_);
    }
    view_.LookTaken(outcome, snapshot.tooltipsCurrent);
    SaveIfChanged();
    SaveRulesIfChanged();
    if (outcome.calls.empty()) {
        EndRefresh(startedAt);
        return;
    }
    worker_.Post(
        [area = area_, calls = std::move(outcome.calls)](BackgroundWorker::Clock::duration) {
            for (const IconCall& call : calls) area->MakeCall(call);
        },
        [this, startedAt] { EndRefresh(startedAt); });
}

void IconManager::PostCalls(std::vector<IconCall> calls) {
    if (calls.empty()) return;
    worker_.Post(
        [area = area_, calls = std::move(calls)](BackgroundWorker::Clock::duration) {
            for (const IconCall& call : calls) area->MakeCall(call);
        },
        [] {});
}

void IconManager::EndRefresh(uint32_t startedAt) {
    refreshing_ = false;
    view_.RefreshFinished(startedAt);
}

void IconManager::ShellRestarted(uint32_t startedAt) {
    table_.NoteShellRestarted();
    Refresh(startedAt);
}

bool IconManager::ShellNotAnswering() const {
    return areaNotAnswering_ || worker_.Busy() >= patience_.notAnsweringAfter;
}

// ---- What the user does to a record ---------------------------------------------

IconManager::ToggleStart IconManager::Toggle(uint32_t recordId) {
    size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return ToggleStart::Gone;
    // Fresh owners: a program may have come or gone since the last look.
    const uint32_t owner = table_[index].hWnd;
    table_.UpdateOwnersOf({owner}, area_->OwnersOf({owner}));
    switch (table_.DecideToggle(index)) {
        case ToggleAction::Refuse:
            return ToggleStart::Refused;
        case ToggleAction::AskToForget:
            return ToggleStart::AskToForget;
        case ToggleAction::AskToRemoveRule:
            return ToggleStart::AskToRemoveRule;
        case ToggleAction::Hide:
        case ToggleAction::Show:
            break;
    }
    if (toggling_) return ToggleStart::Busy;   // the shell answers the first in a moment
    // Never queued: a hide or show the shell made much later would come unasked.
    if (ShellNotAnswering()) return ToggleStart::NotAnswering;

    const bool hide = table_[index].bShow != 0;
    toggling_ = recordId;
    auto end = std::make_shared<ToggleEnd>(ToggleEnd::NotAnswering);
    worker_.Post(
        [end, area = area_, patience = patience_,
         call = table_.IconCallFor(index, hide ? IconCall::Hide : IconCall::Show)](BackgroundWorker::Clock::duration queued) {
            // Asked for while the shell was busy with the work before: made
            // only if the shell still answers now.
            if (queued >= patience.lateToggle || !area->ShellAnswers(patience.probeMs)) return;
            *end = area->MakeCall(call) ? ToggleEnd::Accepted : ToggleEnd::Refused;
        },
        [this, end, hide, recordId] { FinishToggle(recordId, hide, *end); });
    return ToggleStart::Started;
}

void IconManager::FinishToggle(uint32_t recordId, bool hide, ToggleEnd end) {
    toggling_.reset();
    table_.CommitToggle(table_.IndexOfId(recordId), end == ToggleEnd::Accepted);
    view_.RowsChanged();
    SaveIfChanged();
    SaveRulesIfChanged();
    if (end != ToggleEnd::Accepted) view_.ToggleFailed(hide, end == ToggleEnd::NotAnswering);
    view_.ToggleFinished(end == ToggleEnd::Accepted, end == ToggleEnd::NotAnswering);
}

void IconManager::Forget(uint32_t recordId) {
    const size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return;
    // The file not read yet holds the record too: it must not bring it back.
    if (held_ || startLoading_) forgottenUnread_.push_back(table_[index]);
    table_.Remove(index);
    view_.RowsChanged();
    SaveIfChanged();
    SaveRulesIfChanged();
}

void IconManager::Move(uint32_t recordId) {
    const size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return;
    const IconPlace target =
        table_.RunState(index).place == IconPlace::Taskbar ? IconPlace::Overflow : IconPlace::Taskbar;
    auto moved = std::make_shared<bool>(false);
    worker_.Post([moved, area = area_, target, icon = table_[index]](
                     BackgroundWorker::Clock::duration) { *moved = area->SetIconPlace(icon, target); },
                 [this, moved] {
                     if (*moved) Refresh();
                     else view_.MoveRefused();
                 });
}

// ---- Hide rules --------------------------------------------------------------------

void IconManager::AddHideRule(uint32_t recordId) {
    const size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return;
    // Fresh owners: only a live window's icon is hidden in its owner's name.
    table_.UpdateOwners(area_->OwnersOf(table_.OwnerWindows()));
    PostCalls(table_.AddHideRule(index));
    view_.RowsChanged();
    SaveIfChanged();
    SaveRulesIfChanged();
}

void IconManager::RemoveHideRule(size_t rule) {
    table_.UpdateOwners(area_->OwnersOf(table_.OwnerWindows()));
    PostCalls(table_.RemoveHideRule(rule));
    view_.RowsChanged();
    SaveIfChanged();
    SaveRulesIfChanged();
}

void IconManager::PostRulesLoad(const LockedFileWait& wait) {
    rulesLoading_ = true;
    auto load = std::make_shared<HideRulesLoad>();
    files_.Post([load, wait, path = rulesPath_](BackgroundWorker::Clock::duration) {
                    *load = LoadHideRulesFile(path, wait);
                },
                [this, load] { TakeRulesLoad(*load); });
}

void IconManager::TakeRulesLoad(const HideRulesLoad& load) {
    rulesLoading_ = false;
    const bool wasHeld = rulesHeld_;
    rulesHeld_ = load.result.outcome == StateFileLoad::Outcome::Held;
    if (rulesHeld_ && wasHeld) return;   // still held: nothing new
    rulesMustNotWrite_ = load.mustNotWrite;
    table_.MergeHideRules(load.rules);
    view_.RulesLoaded(load);
    // Rules made while the file was held go into it now.
    SaveRulesIfChanged();
}

void IconManager::SaveRulesIfChanged() {
    // Never over a file not read yet, nor over one that could not be kept.
    if (rulesLoading_ || rulesHeld_ || rulesMustNotWrite_ || rulesPath_.empty()) return;
    if (!table_.TakeRulesChange() && !rulesSaveOwed_) return;
    PostRulesSave();
}

void IconManager::PostRulesSave() {
    if (rulesSaving_) {
        rulesSaveQueued_ = true;
        return;
    }
    rulesSaving_ = true;
    rulesSaveQueued_ = false;
    rulesSaveOwed_ = false;
    auto save = std::make_shared<StateFileSave>();
    files_.Post([save, path = rulesPath_, text = FormatHideRulesFile(table_.Rules().All())](
                    BackgroundWorker::Clock::duration) { *save = WriteHideRulesFile(path, text); },
                [this, save] {
                    rulesSaving_ = false;
                    if (!save->written) rulesSaveOwed_ = true;
                    view_.RulesSaved(*save);
                    if (rulesSaveQueued_) PostRulesSave();
                });
}

// ---- Closing --------------------------------------------------------------------

ClosingQuestion IconManager::ExitQuestion() {
    // A hide or show still on its way would change the icon after the
    // question and the save; one stuck behind a hung shell is never made
    // (it declines once it waited lateToggle).
    RunUntil(patience_.notAnsweringAfter, [this] { return !toggling_; });
    // Fresh owners: only a hidden icon that could still be shown is asked about.
    table_.UpdateOwners(area_->OwnersOf(table_.OwnerWindows()));
    return HiddenIconExitQuestion(table_);
}

bool IconManager::Settle(std::chrono::milliseconds limit) {
    return RunUntil(limit, [] { return false; });
}

bool IconManager::RunUntil(std::chrono::milliseconds limit, const std::function<bool()>& done) {
    // Two workers: each is waited for in short slices, so that neither's
    // second halves wait long behind the other's slow job.
    constexpr auto Slice = std::chrono::milliseconds(10);
    const auto deadline = BackgroundWorker::Clock::now() + limit;
    for (;;) {
        RunFinished();
        if (done()) return true;
        if (worker_.Idle() && files_.Idle()) return true;
        const auto left = deadline - BackgroundWorker::Clock::now();
        if (left <= BackgroundWorker::Clock::duration::zero()) {
            RunFinished();
            return done() || (worker_.Idle() && files_.Idle());
        }
        const BackgroundWorker::Clock::duration slice = std::min<BackgroundWorker::Clock::duration>(left, Slice);
        if (!files_.Idle()) files_.WaitForSecondHalf(slice);
        else worker_.WaitForSecondHalf(slice);
    }
}
