// One toolbar of the notification area, read from outside with as few calls
// into the shell as its buttons allow: the buttons are copied into one buffer
// in the shell, kept for the life of the reader and made anew only when the
// shell process changes; the records and tooltips they point at are read in
// spans of neighbouring pages.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trayicons/shell/toolbar/remote_reads.h"

// What the shell's record of one icon says.
struct ShellIconFields {
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t uCallbackMessage = 0;
    uint32_t hIcon = 0;
};

class ShellToolbar {
public:
    ShellToolbar();
    ~ShellToolbar();
    ShellToolbar(const ShellToolbar&) = delete;
    ShellToolbar& operator=(const ShellToolbar&) = delete;

    // Reads every button of `toolbar` with its record and tooltip. False when
    // the toolbar's process cannot be opened or does not answer; NotAnswering
    // tells which.
    bool Read(HWND toolbar);
    // The last Read failed because the shell did not answer in time.
    bool NotAnswering() const { return notAnswering_; }
    size_t ButtonCount() const { return buttons_.size(); }
    // The record of button `i`'s icon; false when it could not be read.
    bool Fields(size_t i, ShellIconFields& fields) const;
    // Button `i`'s tooltip, at most TooltipReadBytes of it; empty when it
    // cannot be read.
    std::wstring Tooltip(size_t i) const;

private:
    bool Attach(DWORD processId);
    void Detach();
    bool MakeRoom(size_t buttons);
    // Lets go of the buffer: freed when no request may still write into it,
    // else kept until one that was waited for has come back.
    void RetireBuffer();
    void FreeRetiredBuffers();
    bool CopyButtons(HWND toolbar);
    bool ReadShell(uint64_t address, void* out, size_t length) const;

    DWORD processId_ = 0;
    HANDLE process_ = nullptr;
    char* remote_ = nullptr;   // in the shell: room for `room_` buttons
    size_t room_ = 0;
    // Requests sent without a wait that the shell may not have handled yet:
    // they still write into the buffer they point at.
    bool requestsPending_ = false;
    std::vector<char*> retired_;   // buffers such requests may still write into
    bool notAnswering_ = false;
    std::vector<TBBUTTON> buttons_;
    std::vector<TBBUTTON> blank_;   // written over the remote buttons before each copy
    RemoteReads reads_;
    std::vector<size_t> recordPieces_, tipPieces_;
};
