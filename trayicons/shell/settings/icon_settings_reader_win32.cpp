/*
 * Walks the settings entries, drops those without a known identity or a running program, and has
 * the window cache find each remaining icon through three callbacks: whether a window still
 * belongs to the program, which windows the program has, and what the shell answers to a probe
 * there. Hide, show and place calls map a record back to its entry through EntryOf, which relies
 * on the windows the last look left in owners_. Read and EntryOf compare paths lower-cased through
 * one shared cache, lowered_.
 */
#include "trayicons/shell/settings/icon_settings_reader.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <unordered_set>

#include "platform/text_services.h"
#include "trayicons/model/program_path.h"

namespace {

// How long the taskbar gets to show that it answers before a look asks it
// about each icon: every probe waits on it.
constexpr UINT TrayAnswerMs = 1000;
// Lower-cased paths kept from look to look before the cache starts afresh.
constexpr size_t LoweredPathsKept = 4096;

// Makes `request` as NIM_MODIFY in the owner's name; true when the shell
// accepted. `lastError` gets the thread's error after the call.
bool Modify(const IconRequest& request, uint32_t& lastError) {
    NOTIFYICONDATAW data;
    // The icon, tooltip and other fields not filled here stay zero; uFlags tells the shell which
    // fields count.
    memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = reinterpret_cast<HWND>(WidenHandle(request.hWnd));
    data.uID = request.uID;
    data.uFlags = request.flags;
    data.dwState = request.state;
    data.dwStateMask = request.stateMask;
    static_assert(sizeof data.guidItem == sizeof request.guid, "a GUID is 16 bytes");
    memcpy(&data.guidItem, request.guid.data(), sizeof data.guidItem);
    // A call that succeeds need not set the thread's error, so without this a value left by
    // earlier code could be taken for this call's.
    SetLastError(0);
    const bool accepted = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    lastError = GetLastError();
    return accepted;
}

// EnumWindows stops at the first callback that returns FALSE, so TRUE is returned each time to
// reach the last window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM windows) {
    reinterpret_cast<std::vector<uint32_t>*>(windows)->push_back(NarrowHandle(window));
    return TRUE;
}

// Every top-level and message-only window: an icon's owner can be either.
std::vector<uint32_t> AllWindows() {
    std::vector<uint32_t> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows does not report message-only windows. They are walked as children of
    // HWND_MESSAGE, each call going on after the window it is given and the first one starting
    // from null.
    for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;)
        windows.push_back(NarrowHandle(window));
    return windows;
}

// Two whole paths name one file, letter case aside.
bool SameWholePath(const std::u16string& a, const std::u16string& b) {
    // Ordinal case folding maps one code unit to one code unit, so paths of different length
    // cannot match and need no call.
    return a.size() == b.size() &&
           CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()), int(a.size()),
                                reinterpret_cast<const wchar_t*>(b.c_str()), int(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The reference points into lowered_ and holds until a call with a new path finds the cache full
// and clears it. Use it at once or, as EntryOf does, call Lower for nothing else while holding it.
const std::string& IconSettingsReader::Lower(const std::string& text) {
    auto found = lowered_.find(text);
    if (found == lowered_.end()) {
        if (lowered_.size() >= LoweredPathsKept) lowered_.clear();
        found = lowered_.emplace(text, textsvc::LowerCaseAnsi(text)).first;
    }
    return found->second;
}

bool IconSettingsReader::Read(const TaskbarWindows& area, RunningProcesses& processes,
                              WindowProcesses& windowProcesses, NotificationAreaSnapshot& snapshot) {
    // On false the snapshot is still untouched, so the caller can hand it to the other reader.
    if (!keys_.Refresh()) return false;
    const uint32_t tray = area.tray;
    if (!TaskbarAnswers(tray, TrayAnswerMs)) {
        snapshot.state = NotificationAreaState::NotAnswering;
        // Returning before NewLook leaves the cache's look count as it was: a taskbar that does
        // not answer uses up no retry pause and ages no hidden mark.
        return true;
    }
    snapshot.state = NotificationAreaState::Read;
    snapshot.areaIdentity = tray;
    snapshot.callbacksKnown = false;
    snapshot.tooltipsCurrent = false;

    std::unordered_set<std::string> running;
    for (const std::string& path : snapshot.runningPaths) running.insert(Lower(path));
    auto programOf = [&](DWORD processId) -> const std::string& { return Lower(processes.PathOf(processId)); };
    // The windows of each program, listed once a look and only when some
    // icon is searched for.
    bool listed = false;
    std::unordered_map<std::string, std::vector<uint32_t>> windowsOfProgram;
    const std::vector<uint32_t> none;

    owners_.NewLook(tray);
    for (const IconSettingsEntry& entry : keys_.Entries()) {
        // An entry skipped here is not looked for, so EndLook drops its window, its pauses and its
        // hidden mark.
        if (!entry.identity.known || !running.count(entry.lowerPath)) continue;
        // A path with a lost character ("?") may be another program's too:
        // there the whole path decides.
        const bool byWholePath = !PathNamesOneProgram(entry.path);
        // The cheap lower-cased comparison comes first; the whole path is asked for only when that
        // one matches and cannot decide alone.
        auto isProgram = [&](DWORD processId) {
            return processId != 0 && programOf(processId) == entry.lowerPath &&
                   (!byWholePath || SameWholePath(processes.WholePathOf(processId), entry.widePath));
        };
        auto lives = [&](uint32_t window) { return isProgram(windowProcesses.Of(window)); };
        // Lives outside the lambda because candidates returns a reference to it, which Look goes
        // on reading. It is filled by appending, which is right as long as Look asks for the
        // candidates at most once.
        std::vector<uint32_t> ofThisProgram;
        auto candidates = [&]() -> const std::vector<uint32_t>& {
            if (!listed) {
                for (uint32_t window : AllWindows()) {
                    if (const DWORD processId = windowProcesses.Of(window))
                        windowsOfProgram[programOf(processId)].push_back(window);
                }
                listed = true;
            }
            const auto found = windowsOfProgram.find(entry.lowerPath);
            if (found == windowsOfProgram.end()) return none;
            if (!byWholePath) return found->second;
            for (uint32_t window : found->second) {
                if (lives(window)) ofThisProgram.push_back(window);
            }
            return ofThisProgram;
        };
        auto probe = [&](uint32_t window) {
            uint32_t lastError = 0;
            const bool accepted = Modify(ChooseIconRequest(IconRequestKind::Probe, window, entry.identity), lastError);
            return ReadProbeAnswer(accepted, lastError);
        };
        const OwnerWindowCache::Found found = owners_.Look(entry.id, lives, candidates, probe);
        if (!found.present) continue;

        NotificationAreaIcon icon;
        // The paths come from the process that owns the window, not from the settings entry, whose
        // letter case may differ.
        const DWORD owner = windowProcesses.Of(found.window);
        icon.path = processes.PathOf(owner);
        icon.widePath = processes.WholePathOf(owner);
        icon.tips = entry.tips;
        icon.wideTips = entry.wideTips;
        icon.hWnd = found.window;
        icon.uID = entry.identity.uID;
        icon.image = entry.image;
        icon.place = entry.place;
        icon.likelyStillHidden = owners_.LikelyStillHidden(entry.id);
        // Must come before the move below, which takes icon.path away.
        snapshot.windowOwners.emplace(found.window, icon.path);
        snapshot.icons.push_back(std::move(icon));
    }
    owners_.EndLook();
    return true;
}

// A match by window wins over one by executable, wherever it stands in the list. If one program
// has two entries with uID 1, found at windows A and B, a record at B first keeps A's entry as the
// fallback, then returns B's.
const IconSettingsEntry* IconSettingsReader::EntryOf(const TrayIconState& icon) {
    const std::string& lowerPath = Lower(icon.path);
    const IconSettingsEntry* ofExecutable = nullptr;
    for (const IconSettingsEntry& entry : keys_.Entries()) {
        if (!entry.identity.known || entry.identity.uID != icon.uID) continue;
        if (owners_.WindowOf(entry.id) == icon.hWnd) return &entry;
        if (!ofExecutable && entry.lowerPath == lowerPath) ofExecutable = &entry;
    }
    return ofExecutable;
}

bool IconSettingsReader::MakeCall(const IconCall& call) {
    const TrayIconState& icon = call.icon;
    const bool hidden = call.action == IconCall::Hide;
    const IconSettingsEntry* entry = EntryOf(icon);
    IconIdentity identity;
    if (entry) {
        identity = entry->identity;
    } else {
        // Without an entry the request is built from the record's own window and uID.
        identity.known = true;
        identity.uID = icon.uID;
    }
    uint32_t lastError = 0;
    const bool accepted =
        Modify(ChooseIconRequest(hidden ? IconRequestKind::Hide : IconRequestKind::Show, icon.hWnd, identity), lastError);
    // An entry matched only by executable may belong to an icon at another window, so the mark is
    // set only if the cache has the icon at the window this call named. A refused call leaves the
    // old mark standing.
    if (accepted && entry && owners_.WindowOf(entry->id) == icon.hWnd) owners_.NoteHidden(entry->id, hidden);
    return accepted;
}

bool IconSettingsReader::SetIconPlace(const TrayIconState& icon, IconPlace place) {
    const IconSettingsEntry* entry = EntryOf(icon);
    return entry && keys_.SetPlace(entry->id, place);
}

size_t IconSettingsReader::ReleaseUnusedImages(const TrayIconStateTable& table) {
    std::vector<uint32_t> inUse;
    inUse.reserve(table.Count());
    for (size_t i = 0; i < table.Count(); ++i) inUse.push_back(table.RunState(i).image);
    return keys_.ReleaseUnusedImages(inUse);
}
