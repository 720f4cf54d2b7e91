// Matching, appending and removing records: the table operations that need no
// platform service beyond multibyte lower-casing.
#include "trayicons/tray_icon_state.h"

#include "platform/text_services.h"

TrayIconStateTable::TrayIconStateTable() { Empty(); }

TrayIconStateTable::~TrayIconStateTable() = default;

bool TrayIconStateTable::UpdateMatching(const TrayIconState& candidate) {
    for (TrayIconState& state : states) {
        if (state.path == candidate.path && state.hWnd == candidate.hWnd &&
            state.uID == candidate.uID && state.uCallbackMessage == candidate.uCallbackMessage) {
            state.tips = candidate.tips;
            state.hIcon = candidate.hIcon;
            return true;
        }
    }
    return false;
}

size_t TrayIconStateTable::Append(const TrayIconState& state) {
    states.push_back(state);
    return states.size() - 1;
}

void TrayIconStateTable::Remove(size_t i) { states.erase(states.begin() + i); }

void TrayIconStateTable::Empty() { std::vector<TrayIconState>().swap(states); }

void TrayIconStateTable::RemoveStale() {
    std::vector<std::string> runningLower;
    runningLower.reserve(processPaths.size());
    for (const std::string& path : processPaths) runningLower.push_back(textsvc::LowerCaseAnsi(path));

    size_t i = 0;
    while (i < states.size()) {
        const std::string lowered = textsvc::LowerCaseAnsi(states[i].path);
        bool running = false;
        for (const std::string& candidate : runningLower) {
            if (candidate == lowered) {
                running = true;
                break;
            }
        }
        if (running) ++i;
        else Remove(i);   // index i now holds the record that followed
    }
}
