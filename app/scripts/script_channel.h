// What a command-line copy (/list, /hide, /show) and the running copy say to
// each other over the single-instance channel: WM_COPYDATA both ways, UTF-8
// payloads. The request's wParam is the window the answer goes to; the
// answer's wParam is the running copy's window, which the asker checks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// COPYDATASTRUCT::dwData of a request; its payload is the program (/hide,
// /show), empty for /list.
enum class ScriptRequestKind : ULONG_PTR {
    List = 0x51534C01,
    Hide = 0x51534C02,
    Show = 0x51534C03,
};
// dwData of the answer; its payload is a ScriptOutcome (4 bytes, little
// endian) and then UTF-8 text: the rows of /list, else the path a failure
// is about.
constexpr ULONG_PTR ScriptAnswerKind = 0x51534C80;
// What the running copy returns from a request it took: the answer follows.
constexpr LRESULT ScriptRequestTaken = 0x51534C54;

// A program name is a path at most; a listing may be long, but not this long.
constexpr DWORD MaxScriptRequestBytes = 64 * 1024;
constexpr DWORD MaxScriptAnswerBytes = 64 * 1024 * 1024;

// The class of the asker's window, which the running copy checks before it
// takes a request.
constexpr const wchar_t* ScriptAnswerWindowClass = L"TestQuillmere.ScriptAnswer";

enum class ScriptOutcome : uint32_t {
    Done,                // made, or already so
    NoIcon,              // no listed icon of that program
    ProgramRefused,      // the shell's or this program's own icons: never touched
    OwnerNotRunning,     // a hidden icon whose program has ended cannot be shown
    ShellRefused,        // the shell refused a hide or show
    ShellNotAnswering,   // the shell did not answer
    RuleKeepsHidden,     // a hide rule keeps the program's icons hidden: a show waits for its removal
};

bool IsScriptRequestKind(ULONG_PTR kind);

std::string Utf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
