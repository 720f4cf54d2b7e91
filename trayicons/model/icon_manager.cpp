#include "trayicons/model/icon_manager.h"

#include <utility>

#include "trayicons/model/exit_rule.h"

IconManager::IconManager(std::shared_ptr<NotificationArea> area, IconManagerView& view, std::function<void()> wake,
                         ShellPatience patience)
    : area_(std::move(area)), view_(view), patience_(patience), worker_(std::move(wake)) {}

StateFileLoad IconManager::Load(const std::string& path) {
    table_.SetStateFilePath(path);
    return table_.LoadStateFile();
}

bool IconManager::SaveNow() {
    const StateFileSave save = table_.SaveStateFile();
    saveOwed_ = !save.written;
    view_.Saved(save);
    return save.written;
}

void IconManager::SaveIfChanged() {
    // A refused save is owed until one succeeds: a kill before the next
    // change must not lose it.
    if (table_.TakeUnsavedChange() || saveOwed_) SaveNow();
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
    if (refreshing_) return;   // the look on its way will show the same
    refreshing_ = true;
    view_.LookStarting();
    auto snapshot = std::make_shared<NotificationAreaSnapshot>();
    worker_.Post([snapshot, area = area_, windows = table_.OwnerWindows()](
                     ShellWorker::Clock::duration) { *snapshot = area->Read(windows); },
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
    if (outcome.calls.empty()) {
        EndRefresh(startedAt);
        return;
    }
    worker_.Post(
        [area = area_, calls = std::move(outcome.calls)](ShellWorker::Clock::duration) {
            for (const IconCall& call : calls) area->MakeCall(call);
        },
        [this, startedAt] { EndRefresh(startedAt); });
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
         call = table_.IconCallFor(index, hide ? IconCall::Hide : IconCall::Show)](ShellWorker::Clock::duration queued) {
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
    if (end != ToggleEnd::Accepted) view_.ToggleFailed(hide, end == ToggleEnd::NotAnswering);
}

void IconManager::Forget(uint32_t recordId) {
    const size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return;
    table_.Remove(index);
    view_.RowsChanged();
    SaveIfChanged();
}

void IconManager::Move(uint32_t recordId) {
    const size_t index = table_.IndexOfId(recordId);
    if (index >= table_.Count()) return;
    const IconPlace target =
        table_.RunState(index).place == IconPlace::Taskbar ? IconPlace::Overflow : IconPlace::Taskbar;
    auto moved = std::make_shared<bool>(false);
    worker_.Post([moved, area = area_, target, icon = table_[index]](
                     ShellWorker::Clock::duration) { *moved = area->SetIconPlace(icon, target); },
                 [this, moved] {
                     if (*moved) Refresh();
                     else view_.MoveRefused();
                 });
}

// ---- Closing --------------------------------------------------------------------

std::string IconManager::ExitQuestion() {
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
    const auto deadline = ShellWorker::Clock::now() + limit;
    for (;;) {
        worker_.RunFinished();
        if (done()) return true;
        if (worker_.Idle()) return true;
        const auto left = deadline - ShellWorker::Clock::now();
        if (left <= ShellWorker::Clock::duration::zero() || !worker_.WaitForSecondHalf(left)) {
            worker_.RunFinished();
            return done() || worker_.Idle();
        }
    }
}
