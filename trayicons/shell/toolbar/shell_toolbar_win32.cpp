// Reading one toolbar of the notification area out of the shell's memory.
#include "trayicons/shell/toolbar/shell_toolbar.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "trayicons/shell/toolbar/notification_area_layout.h"
#include "trayicons/shell/toolbar/remote_text.h"

namespace {

// How long the shell gets to answer before it is taken for hung.
constexpr UINT AnswerMs = 5000;
// Far beyond any notification area; only bounds what a broken answer costs.
constexpr size_t MostButtons = 1 << 16;
// Room in the shell is made in steps of the system's allocation granularity.
constexpr size_t RoomStep = 64 * 1024;
// The part of the shell's record that the reader uses.
constexpr size_t RecordBytes = offsetof(ShellIconRecord, hIcon) + sizeof(ShellIconRecord::hIcon);

size_t PageSize() {
    static const size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return size_t(info.dwPageSize);
    }();
    return size;
}

uint64_t AddressOf(uintptr_t value) { return value; }

// UTF-16 bytes as a text of this platform's wide characters.
std::wstring TextOf(const std::string& bytes) {
    std::wstring text(bytes.size() / 2, L'\0');
    if (!text.empty()) memcpy(&text[0], bytes.data(), text.size() * 2);
    return text;
}

}  // namespace

ShellToolbar::ShellToolbar() : reads_(PageSize()) {}

ShellToolbar::~ShellToolbar() { Detach(); }

bool ShellToolbar::Attach(DWORD processId) {
    // The handle held keeps the id from going to another process, so the
    // same id is the same shell.
    if (process_ && processId == processId_) return true;
    Detach();
    // Only what the remote buffer, its blanking and the reads need.
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    processId_ = process_ ? processId : 0;
    return process_ != nullptr;
}

void ShellToolbar::Detach() {
    // A shell that still owes answers keeps the buffers its requests point
    // at for the rest of its life: freeing them could let it write into
    // memory it has since given to something else.
    if (!requestsPending_) {
        FreeRetiredBuffers();
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    }
    retired_.clear();
    requestsPending_ = false;
    if (process_) CloseHandle(process_);
    process_ = nullptr;
    processId_ = 0;
    remote_ = nullptr;
    room_ = 0;
}

void ShellToolbar::RetireBuffer() {
    if (!remote_) return;
    if (requestsPending_) retired_.push_back(remote_);
    else VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    remote_ = nullptr;
    room_ = 0;
}

void ShellToolbar::FreeRetiredBuffers() {
    for (char* buffer : retired_) VirtualFreeEx(process_, buffer, 0, MEM_RELEASE);
    retired_.clear();
}

bool ShellToolbar::MakeRoom(size_t buttons) {
    // A buffer that unanswered requests still point at is not written again
    // either: their late answers would land among the new ones.
    if (buttons <= room_ && !requestsPending_) return true;
    RetireBuffer();
    const size_t bytes = (buttons * sizeof(TBBUTTON) + RoomStep - 1) / RoomStep * RoomStep;
    remote_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE));
    room_ = remote_ ? bytes / sizeof(TBBUTTON) : 0;
    return remote_ != nullptr;
}

bool ShellToolbar::ReadShell(uint64_t address, void* out, size_t length) const {
    SIZE_T read = 0;
    return ReadProcessMemory(process_, reinterpret_cast<const void*>(uintptr_t(address)), out, length, &read) &&
           read == length;
}

bool ShellToolbar::CopyButtons(HWND toolbar) {
    // The buttons are asked for without waiting for each answer: a wait costs
    // this process far more than the asking. Messages sent from one thread are
    // handled in the order sent, so the count asked for last, and waited for,
    // comes once every button is in place. As many buttons as the last look
    // found are asked for; only when there are more now is a second round
    // needed.
    size_t asked = buttons_.size();
    for (int round = 0; round < 3; ++round) {
        if (asked > 0) {
            if (!MakeRoom(asked)) return false;
            // A button that goes while the others are copied leaves its place
            // blank instead of what an earlier look copied there.
            if (blank_.size() < asked) blank_.resize(asked);
            SIZE_T written = 0;
            if (!WriteProcessMemory(process_, remote_, blank_.data(), asked * sizeof(TBBUTTON), &written) ||
                written != asked * sizeof(TBBUTTON))
                return false;
            for (size_t i = 0; i < asked; ++i)
                SendNotifyMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(remote_ + i * sizeof(TBBUTTON)));
            requestsPending_ = true;
        }
        DWORD_PTR count = 0;
        if (!SendMessageTimeoutA(toolbar, TB_BUTTONCOUNT, 0, 0, SMTO_ABORTIFHUNG, AnswerMs, &count)) {
            // The requests above stay queued in the shell; their buffer is
            // kept until an answer shows that the shell has handled them.
            notAnswering_ = true;
            return false;
        }
        // Answers come in the order asked: every request before this one is done.
        requestsPending_ = false;
        FreeRetiredBuffers();
        count = std::min<size_t>(count, MostButtons);
        if (count <= asked) {
            buttons_.resize(count);
            return count == 0 ||
                   ReadShell(AddressOf(reinterpret_cast<uintptr_t>(remote_)), buttons_.data(), count * sizeof(TBBUTTON));
        }
        asked = count;
    }
    return false;   // buttons keep coming faster than they can be read
}

bool ShellToolbar::Read(HWND toolbar) {
    notAnswering_ = false;
    recordPieces_.clear();
    tipPieces_.clear();
    reads_.Clear();
    if (!toolbar) {
        Detach();
        buttons_.clear();
        return true;
    }
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(toolbar, &processId) || !Attach(processId) || !CopyButtons(toolbar)) {
        buttons_.clear();
        return false;
    }
    for (const TBBUTTON& button : buttons_) {
        recordPieces_.push_back(reads_.Add(AddressOf(button.dwData), RecordBytes));
        // A tooltip is first read up to the end of its page: the next page
        // may be unreadable, and most tooltips end well before it.
        const uint64_t tip = AddressOf(uintptr_t(button.iString));
        tipPieces_.push_back(reads_.Add(tip, std::min(TooltipReadBytes, reads_.BytesToPageEnd(tip))));
    }
    reads_.Fetch([this](uint64_t address, void* out, size_t length) { return ReadShell(address, out, length); });
    return true;
}

bool ShellToolbar::Fields(size_t i, ShellIconFields& fields) const {
    const uint8_t* bytes = reads_.Bytes(recordPieces_[i]);
    if (!bytes) return false;
    ShellIconRecord record = {};
    memcpy(&record, bytes, RecordBytes);
    fields.hWnd = static_cast<uint32_t>(record.hWnd);
    fields.uID = record.uID;
    fields.uCallbackMessage = record.uCallbackMessage;
    fields.hIcon = static_cast<uint32_t>(record.hIcon);
    return true;
}

std::wstring ShellToolbar::Tooltip(size_t i) const {
    const size_t piece = tipPieces_[i];
    return TextOf(RemoteText(AddressOf(uintptr_t(buttons_[i].iString)), reads_.Bytes(piece), reads_.Length(piece),
                             TooltipReadBytes, PageSize(),
                             [this](uint64_t address, void* out, size_t length) { return ReadShell(address, out, length); }));
}
