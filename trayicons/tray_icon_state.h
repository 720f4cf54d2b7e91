// The record of one notification-area icon and the table of records that
// backs the main window's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trayicons/fallback_icon_cache.h"

// One icon of the notification area. Handles are the 32-bit values the shell
// gives; they are never dereferenced here.
struct TrayIconState {
    std::string path;              // executable of the owning process, as the system reported it
    std::string tips;              // tooltip, in the ANSI code page
    int32_t bShow = 0;             // nonzero: in the notification area; 0: hidden by us
    uint32_t hWnd = 0;             // owner window, notified of mouse actions on the icon
    uint32_t hIcon = 0;            // icon image
    uint32_t uID = 0;              // the owner's identifier of the icon
    uint32_t uCallbackMessage = 0; // message the owner receives for the icon
};

// The model behind the main window: record k is shown as row k of the list.
//
// `states` keeps its records in one contiguous block, and the list view tells
// its rows apart by the address of their slot, so these storage effects matter:
// an append beyond capacity moves every record to a new block; a removal moves
// the later records down one slot in place; emptying frees the block.
class TrayIconStateTable {
public:
    TrayIconStateTable();
    ~TrayIconStateTable();
    TrayIconStateTable(const TrayIconStateTable&) = delete;
    TrayIconStateTable& operator=(const TrayIconStateTable&) = delete;

    size_t Count() const { return states.size(); }
    TrayIconState& operator[](size_t i) { return states[i]; }
    const TrayIconState& operator[](size_t i) const { return states[i]; }
    // Address of slot i; the list view's row identity.
    const TrayIconState* SlotAddress(size_t i) const { return states.data() + i; }

    // Updates the first record whose path (byte for byte), hWnd, uID and
    // uCallbackMessage equal the candidate's: it takes the candidate's tips and
    // hIcon. False when no record matches.
    bool UpdateMatching(const TrayIconState& candidate);
    // Appends a copy; returns its index.
    size_t Append(const TrayIconState& state);
    void Remove(size_t i);
    void Empty();
    // Removes every record whose path, lower-cased, equals no lower-cased
    // entry of processPaths.
    void RemoveStale();

    // Platform side (notification area, shell, state file).
    void RebuildProcessList();
    // Reads the notification area; false when its toolbar cannot be reached
    // or read, in which case no record changes.
    bool Refresh();
    bool SetIconVisibility(size_t index, uint32_t message);
    // Writes the state file; false when it could not be written completely, in
    // which case the file of the previous run is left as it was.
    bool SaveStateFile();
    void LoadStateFile();

    std::vector<TrayIconState> states;
    std::vector<std::string> processPaths;
    TrayIconState scratch;
    // Icons taken from owners' executables, kept while a record uses them.
    FallbackIconCache fallbackIcons;
};

// Handles travel as the 32-bit values a 32-bit shell gives. Handing one back to
// the system widens it by sign extension, as 64-bit Windows expects of handles
// that 32-bit processes share.
inline intptr_t WidenHandle(uint32_t value) { return static_cast<int32_t>(value); }
inline uint32_t NarrowHandle(const void* handle) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

// Name of the state file, relative to the working directory.
extern const char* const StateFileName;

// The state file's text for a table, byte for byte.
std::string FormatStateFile(const TrayIconStateTable& table);
