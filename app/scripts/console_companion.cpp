// TestQuillmere.com: the console companion of TestQuillmere.exe. A console
// does not wait for a window program nor show its output; typed as
// `TestQuillmere /list` the console prefers this .com, which runs the .exe of
// its own name beside it with the console's standard handles, waits for it and ends with
// its exit code. A start without a command (the window, /tray) is passed on
// without waiting: the window's life is not the console's business.
#include "platform/running_program_path.h"
#include "startup/command_line.h"
#include "startup/program_name.h"

#include <windows.h>

#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], size, nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], size);
    return wide;
}


bool SamePath(const std::string& a, const std::string& b) {
    const std::wstring wa = Wide(a), wb = Wide(b);
    return CompareStringOrdinal(wa.data(), int(wa.size()), wb.data(), int(wb.size()), TRUE) == CSTR_EQUAL;
}

// An inheritable copy of a standard handle, or null when there is none.
HANDLE Inheritable(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return copy;
}

void SayProblem(const std::wstring& text) {
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0, mode = 0;
    if (GetConsoleMode(error, &mode)) {
        WriteConsoleW(error, text.data(), DWORD(text.size()), &written, nullptr);
    } else {
        const std::string utf8 = Utf8(text);
        WriteFile(error, utf8.data(), DWORD(utf8.size()), &written, nullptr);
    }
}

}  // namespace

int main() {
    const std::wstring self = filesys::RunningProgramPath();
    const std::string commandLine = Utf8(GetCommandLineW());
    const std::string arguments = commandLine.substr(FindProgramName(commandLine, Utf8(self), SamePath).argumentsAt);
    // The .exe of the same name beside it (TestQuillmere.com runs TestQuillmere.exe).
    const size_t dot = self.find_last_of(L'.');
    const std::wstring exe = self.substr(0, dot == std::wstring::npos ? self.size() : dot) + L".exe";
    std::wstring childLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" ") + Wide(arguments);

    // A command, or a command line the program refuses, answers here.
    const ParsedCommandLine parsed = ParseCommandLine("x.exe " + arguments, std::string());
    const bool wait = parsed.problem != CommandLineProblem::None || parsed.options.command != ScriptCommand::None;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (wait) {
        startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
        startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
        startup.hStdError = Inheritable(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION info = {};
    const BOOL started = CreateProcessW(exe.c_str(), &childLine[0], nullptr, nullptr, wait, 0, nullptr, nullptr,
                                        &startup, &info);
    const DWORD error = GetLastError();
    for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
        if (handle) CloseHandle(handle);
    }
    if (!started) {
        // The system's own words for why, in its language.
        wchar_t* reason = nullptr;
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
        SayProblem(exe + L": " + (reason ? std::wstring(reason) : L"#" + std::to_wstring(error) + L"\r\n"));
        if (reason) LocalFree(reason);
        return 3;
    }
    CloseHandle(info.hThread);
    DWORD code = 0;
    if (wait) {
        WaitForSingleObject(info.hProcess, INFINITE);
        GetExitCodeProcess(info.hProcess, &code);
    }
    CloseHandle(info.hProcess);
    return int(code);
}
