// What the program's icon manager tells its window, kept for the tests and
// benchmarks that drive the manager without one, and refreshes and toggles
// run to their end as the window's messages would run them.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "trayicons/model/icon_manager.h"

class RecordingView : public IconManagerView {
public:
    void LookTaken(const RefreshOutcome& outcome, bool) override {
        ++looks;
        lastLook = outcome;
    }
    void ShellNotAnswering() override {}
    void AreaRecreated() override {}
    void RowsChanged() override {}
    void Loaded(const StateFileLoad& load) override { lastLoad = load; }
    void Saved(const StateFileSave&) override {}
    void ToggleFailed(bool, bool) override { ++toggleFailures; }
    void MoveRefused() override {}
    void RefreshFinished(uint32_t) override {}

    int looks = 0;
    // As the last look gave it, before its calls were made.
    RefreshOutcome lastLook;
    int toggleFailures = 0;
    StateFileLoad lastLoad;
};

// One refresh on the program's own path with its icon calls made; false when
// it took no look or did not finish in time.
inline bool SettledRefresh(IconManager& manager, const RecordingView& view) {
    const int looks = view.looks;
    manager.Refresh();
    return manager.Settle(std::chrono::seconds(10)) && view.looks == looks + 1;
}

// Hides or shows record `index` as a double-click does, and waits for the
// shell's answer; true when the shell took it.
inline bool SettledToggle(IconManager& manager, const RecordingView& view, size_t index) {
    const TrayIconStateTable& table = manager.Table();
    // Ids start at 1: past the end asks for a record that is gone.
    const uint32_t id = index < table.Count() ? table.RunState(index).id : 0;
    const int failures = view.toggleFailures;
    return manager.Toggle(id) == IconManager::ToggleStart::Started && manager.Settle(std::chrono::seconds(10)) &&
           view.toggleFailures == failures;
}
