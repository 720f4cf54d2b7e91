// Loading the state file at start: its records, one per saved icon, in file
// order, copies of one icon merged; and what becomes of a file that could
// not be read, or only after repairs.
#include "trayicons/model/tray_icon_state.h"

#include "platform/file_error.h"
#include "trayicons/state_file/state_file_keeping.h"
#include "trayicons/state_file/state_file_records.h"
#include "trayicons/state_file/state_file_text.h"

#include <string_view>
#include <unordered_map>

namespace {

// What makes two records the same icon.
struct RecordKey {
    std::string_view path;
    uint32_t hWnd;
    uint32_t uID;
    uint32_t uCallbackMessage;
    bool operator==(const RecordKey& other) const {
        return hWnd == other.hWnd && uID == other.uID && uCallbackMessage == other.uCallbackMessage &&
               path == other.path;
    }
};

struct RecordKeyHash {
    size_t operator()(const RecordKey& key) const {
        uint64_t h = std::hash<std::string_view>()(key.path);
        for (uint32_t value : {key.hWnd, key.uID, key.uCallbackMessage})
            h = (h ^ value) * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (h >> 32));
    }
};

}  // namespace

void TrayIconStateTable::MergeIdenticalRecords() {
    // The keys point into the records' own paths, which stay in place until
    // the compaction below.
    std::unordered_map<RecordKey, size_t, RecordKeyHash> firstOf;
    firstOf.reserve(states.size());
    std::vector<bool> mergedAway(states.size(), false);
    for (size_t i = 0; i < states.size(); ++i) {
        const TrayIconState& state = states[i];
        const auto found = firstOf.emplace(RecordKey{state.path, state.hWnd, state.uID, state.uCallbackMessage}, i);
        if (found.second) continue;
        mergedAway[i] = true;
        if (state.bShow == 0) states[found.first->second].bShow = 0;
    }
    firstOf.clear();
    // One pass keeps the survivors in their order.
    RemoveMarked(mergedAway);
}

StateFileLoad TrayIconStateTable::LoadStateFile(const LockedFileWait& wait) {
    Empty();
    keepBeforeSave_ = StateFileKeeping::Nothing;
    StateFileText file = ReadStateFileText(stateFilePath_.c_str(), wait);
    StateFileLoad load;
    load.outcome = file.outcome;
    load.cause = file.cause;
    load.reason = std::move(file.reason);
    if (file.outcome == StateFileLoad::Outcome::Missing) return load;
    // Only held, not damaged: it is read once it is free, and nothing keeps
    // or replaces it before.
    if (file.cause == StateFileLoad::Cause::Locked) {
        load.outcome = StateFileLoad::Outcome::Held;
        return load;
    }
    if (file.outcome == StateFileLoad::Outcome::Read) {
        ReadRecordList(file.text, file.holdsData, load, *this);
        // A file may hold one icon more than once (a run that saved it twice,
        // or an edit by hand); it comes back as one record.
        MergeIdenticalRecords();
    }
    // The file holds what was just read.
    unsavedChange_ = false;

    // Nothing replaces the file before it is kept: now, or by the next save.
    const StateFileKeeping keeping = load.outcome == StateFileLoad::Outcome::Unreadable ? StateFileKeeping::MoveAside
                                     : load.NotClean()                                 ? StateFileKeeping::CopyAside
                                                                                       : StateFileKeeping::Nothing;
    const filesys::KeptFile kept = KeepStateFile(stateFilePath_, keeping);
    load.keptAside = kept.path;
    if (kept.error != 0) {
        keepBeforeSave_ = keeping;
        if (load.reason.empty()) load.reason = filesys::FileErrorText(kept.error);
    }
    return load;
}
