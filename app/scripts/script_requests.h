// The running copy's side of the commands a script gives (/list, /hide,
// /show): it takes each request from the single-instance channel, answers
// it after a fresh look, and hides or shows the program's icons one after
// the other through the icon manager, as a double-click does, answering once
// the shell has made or refused them all.
#pragma once

#include "app/scripts/script_channel.h"
#include "trayicons/model/icon_manager.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ScriptRequests {
public:
    // `window`: the running copy's, whose id goes with every answer.
    ScriptRequests(IconManager& manager, HWND window);

    // WM_COPYDATA from `sender`: true when it was a request and is taken.
    bool Take(HWND sender, const COPYDATASTRUCT& data);
    // A look ran to its end: the rows are as fresh as a request needs.
    void LookFinished();
    // The shell has stopped answering: no look will come soon, so the
    // requests are answered from the rows as they are (a hide or show is
    // then refused as not answered).
    void ShellNotAnswering() { LookFinished(); }
    // A hide or show ended (the manager's view hears it).
    void ToggleEnded(bool accepted, bool notAnswering);
    // A hide or show of a request is on its way: its failure is said to the
    // script, not in a box.
    bool Toggling() const { return toggling_; }

private:
    struct Request {
        HWND asker;
        ULONG_PTR kind;
        std::wstring program;
        bool looked = false;            // a look ended after it came
        bool matched = false;           // `records` holds the program's records
        std::vector<uint32_t> records;  // ids of the program's records, in the table's order
        uint32_t current = 0;           // the record whose hide or show is on its way
    };

    // Takes the first request as far as it can go now.
    void Advance();
    // Ids of the records of `program`, by full path or by file name.
    std::vector<uint32_t> RecordsOf(const std::wstring& program) const;
    std::string ListText() const;
    std::wstring PathOf(size_t index) const;
    // Answers the first request and drops it.
    void Answer(ScriptOutcome outcome, const std::string& text);

    IconManager& manager_;
    const TrayIconStateTable& table_;
    HWND window_;
    std::deque<Request> requests_;
    bool toggling_ = false;
};
