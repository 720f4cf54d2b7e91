/*
 * Carries one command to the running copy and turns its answer into a message and an exit code.
 * RunScriptCommand finds or starts that copy, creates a hidden window, sends the request with
 * WM_COPYDATA and waits until AnswerWindowProc has filled the Answer on its stack. All of this
 * runs on one thread, so the Answer needs no lock, but the thread must keep handling messages or
 * no answer gets in.
 */
#include "app/scripts/script_commands.h"

#include "app/scripts/script_channel.h"
#include "app/start/single_instance.h"
#include "platform/running_program_path.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

// The running copy may still be starting, with a large state file to read.
constexpr DWORD CopyWaitMs = 20000;
// Covers only the running copy's return from the request message; the work itself is waited for
// with AnswerWaitMs.
constexpr UINT TakeWaitMs = 5000;
// A fresh look, then each hide or show within the shell's patience (a few
// seconds each): a program with many icons fits in this.
constexpr DWORD AnswerWaitMs = 60000;

struct Answer {
    HWND from = nullptr;   // the only window an answer is taken from
    bool received = false;
    ScriptOutcome outcome = ScriptOutcome::Done;
    std::string text;
};

// Can run inside SendMessageTimeoutW as well as in WaitForAnswer: when the shell hangs, the
// running copy answers before it returns from the request.
LRESULT CALLBACK AnswerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COPYDATA) return DefWindowProcW(hwnd, message, wParam, lParam);
    auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The first valid answer wins, and it must name the window that was asked. Fewer than 4 bytes
    // could not hold the outcome read below.
    if (!answer || answer->received || reinterpret_cast<HWND>(wParam) != answer->from ||
        data.dwData != ScriptAnswerKind || data.cbData < 4 || data.cbData > MaxScriptAnswerBytes || !data.lpData)
        return FALSE;
    const auto* bytes = static_cast<const unsigned char*>(data.lpData);
    // Low byte first: 02 00 00 00 gives 2, ProgramRefused. A number outside the enum is kept here
    // and ends up after the switch in RunScriptCommand.
    answer->outcome = ScriptOutcome(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                    uint32_t(bytes[3]) << 24);
    // Copied because the data is valid only during this message; with cbData 4 the text is empty.
    answer->text.assign(reinterpret_cast<const char*>(bytes) + 4, data.cbData - 4);
    answer->received = true;
    return TRUE;
}

// A hidden window the running copy answers to, gone with the object.
class AnswerWindow {
public:
    explicit AnswerWindow(Answer& answer) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = AnswerWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = ScriptAnswerWindowClass;
        RegisterClassW(&windowClass);
        hwnd_ = CreateWindowExW(0, ScriptAnswerWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    }
    ~AnswerWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
    }
    AnswerWindow(const AnswerWindow&) = delete;
    AnswerWindow& operator=(const AnswerWindow&) = delete;
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};


// The trailing line break is cut so that the reason fits inside a sentence. Without a system text,
// error 5 becomes "#5".
std::wstring SystemReason(DWORD error) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = text ? text : L"";
    if (text) LocalFree(text);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r')) reason.pop_back();
    return reason.empty() ? L"#" + std::to_wstring(error) : reason;
}

// Starts this program as /tray does, with the same state folder, so that
// what the command hides stays hidden and is saved. It gets none of our
// standard handles: it is a window program, and a script reading our output
// must see its end when we end.
bool StartTrayCopy(const StartSettings& settings, std::wstring& why) {
    const std::wstring exe = filesys::RunningProgramPath();
    std::wstring commandLine = L"\"" + exe + L"\" /tray";
    if (settings.folderGiven) commandLine += L" /statedir \"" + FromAnsi(settings.stateFolder) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // This flag with the three handles left null, together with no handle inheritance, is what
    // keeps our handles from the new copy.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        why = SystemReason(GetLastError());
        return false;
    }
    // Closing the handles does not end the new copy; it runs on after this process.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

HWND WaitForMainWindow() {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindMainWindow()) return window;
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        if (GetTickCount() - start > CopyWaitMs) return nullptr;
        Sleep(100);
    }
}

// Runs this thread's messages until the answer came, the running copy's
// window went, or the wait is over.
void WaitForAnswer(const Answer& answer) {
    const DWORD start = GetTickCount();
    while (!answer.received && IsWindow(answer.from)) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= AnswerWaitMs) return;
        // The other window's end wakes nobody here, so the loop looks again at least every 500 ms.
        // After 59800 ms the wait is cut to the 200 left.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(AnswerWaitMs - waited, 500), QS_ALLINPUT);
        // A sent WM_COPYDATA reaches AnswerWindowProc within PeekMessageW itself; the loop body
        // sees only posted messages.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// Help has returned before this is called; whatever is neither Hide nor Show is asked as a list.
ScriptRequestKind KindOf(ScriptCommand command) {
    switch (command) {
        case ScriptCommand::Hide: return ScriptRequestKind::Hide;
        case ScriptCommand::Show: return ScriptRequestKind::Show;
        default: return ScriptRequestKind::List;
    }
}

}  // namespace

int RunScriptCommand(const StartSettings& settings, const MessageOutput& output) {
    if (settings.command == ScriptCommand::Help) {
        output.Result(LoadText(IDS_SWITCHES));
        return ExitCommandDone;
    }
    Answer answer;
    // Must be set before the request goes out, since AnswerWindowProc compares the answer's sender
    // with it.
    answer.from = FindMainWindow();
    if (!answer.from) {
        std::wstring why;
        // A copy that claimed the session is on its way up: its window comes.
        if (!RunningCopyClaimsSession() && !StartTrayCopy(settings, why)) {
            output.Problem(WithValue(LoadText(IDS_COPY_NOT_STARTED), why));
            return ExitNotDone;
        }
        // Null after the wait runs out; the send below is then skipped and the command ends as not
        // answered.
        answer.from = WaitForMainWindow();
    }
    // Declared after the Answer it points to, so the window is destroyed first and never holds a
    // dangling pointer.
    AnswerWindow window(answer);
    const std::string& program = settings.program;
    COPYDATASTRUCT request = {};
    request.dwData = ULONG_PTR(KindOf(settings.command));
    request.cbData = DWORD(program.size());
    request.lpData = const_cast<char*>(program.data());
    // Stays 0 unless the other window replies, so a refusal or a timeout cannot look like
    // ScriptRequestTaken.
    DWORD_PTR taken = 0;
    if (answer.from && window.Handle() &&
        SendMessageTimeoutW(answer.from, WM_COPYDATA, reinterpret_cast<WPARAM>(window.Handle()),
                            reinterpret_cast<LPARAM>(&request), SMTO_ABORTIFHUNG, TakeWaitMs, &taken) &&
        taken == DWORD_PTR(ScriptRequestTaken))
        WaitForAnswer(answer);
    // Asks for the answer and not for the send's result: one that came during the send counts even
    // if the send then timed out.
    if (!answer.received) {
        output.Problem(LoadText(IDS_COPY_NOT_ANSWERING));
        return ExitNotDone;
    }
    const std::wstring path = FromUtf8(answer.text);
    switch (answer.outcome) {
        // A hide or show that worked prints nothing; for a list, `path` holds the rows.
        case ScriptOutcome::Done:
            if (settings.command == ScriptCommand::List) output.Result(path);
            return ExitCommandDone;
        // This answer comes with an empty text, so the message names the program as the command
        // gave it.
        case ScriptOutcome::NoIcon:
            output.Problem(WithValue(LoadText(IDS_NO_ICON_OF_PROGRAM), FromUtf8(settings.program)), MB_ICONWARNING);
            return ExitNoIcon;
        case ScriptOutcome::ProgramRefused:
            output.Problem(WithValue(LoadText(IDS_PROGRAM_NOT_TOUCHED), path), MB_ICONWARNING);
            return ExitNotDone;
        case ScriptOutcome::OwnerNotRunning:
            output.Problem(WithValue(LoadText(IDS_OWNER_NOT_RUNNING), path), MB_ICONWARNING);
            return ExitNotDone;
        case ScriptOutcome::ShellRefused:
            output.Problem(WithValue(LoadText(IDS_SHELL_REFUSED), path), MB_ICONWARNING);
            return ExitNotDone;
        case ScriptOutcome::ShellNotAnswering:
            output.Problem(WithValue(LoadText(IDS_SHELL_NOT_ANSWERING), path), MB_ICONWARNING);
            return ExitNotDone;
        case ScriptOutcome::RuleKeepsHidden:
            output.Problem(WithValue(LoadText(IDS_RULE_KEEPS_HIDDEN), path), MB_ICONWARNING);
            return ExitNotDone;
    }
    // Reached by an outcome number the enum lacks, such as 7.
    output.Problem(LoadText(IDS_COPY_NOT_ANSWERING));
    return ExitNotDone;
}
