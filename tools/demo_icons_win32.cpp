// demo_icons: a program with notification icons, for tests and the demo.
//
// Usage:
//   demo_icons.exe [--log FILE] [--callback MESSAGE] [--first-id N]
//                  [--ignore-taskbar-created] [--wide] TIP...
//       Adds one notification icon per TIP (uIDs N, N+1, ...; N defaults to 1)
//       through Shell_NotifyIconA, with the tooltip in the ANSI code page (with
//       --wide: through Shell_NotifyIconW, with the tooltip whole),
//       callback MESSAGE (default 0x8001, decimal or 0x-hex) and the program's
//       own icon (its first icon resource, at the small icon size). In a TIP,
//       \uXXXX stands for that UTF-16 code unit ('\u4e2d\u6587' is Chinese):
//       Wine may decode a Unix command line in another character set. Writes to FILE
//       (UTF-8), one line each:
//         add uID=1 -> ok|failed
//         ready hwnd=0x0001002A pid=123
//         callback uID=1 mouse=0x201
//         taskbar created            (then one "add" line per icon)
//         taskbar created ignored    (with --ignore-taskbar-created)
//         readd                      (then one "add" line per icon)
//         modify uID=1 tip=alpha #1 -> ok|failed
//         exit
//       On the registered message "TaskbarCreated" (the shell has restarted)
//       it adds all its icons again, unless --ignore-taskbar-created. The
//       messages of demo_icons_protocol.h make it add all its icons again or
//       change one icon's tooltip. Runs until its window receives WM_CLOSE
//       (find it by the hwnd in the log, or as the top-level window of class
//       "DemoIconsOwner" of its process); then it deletes its icons and exits
//       with code 0.
#include <windows.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "tools/demo_icons_protocol.h"
#include "tools/demo_icons_resource.h"

namespace {

struct DemoIcon {
    std::wstring original;  // the tip from the command line
    std::wstring tip;       // the tip now shown
    int changes = 0;
};

FILE* logFile = nullptr;
UINT callbackMessage = 0x8001;
UINT firstId = 1;
bool ignoreTaskbarCreated = false;
bool wide = false;   // the wide call, as a Unicode program makes it
UINT taskbarCreated = 0;
HICON picture = nullptr;
std::vector<DemoIcon> icons;

void Log(const char* format, ...) {
    if (!logFile) return;
    va_list args;
    va_start(args, format);
    vfprintf(logFile, format, args);
    va_end(args);
    fputc('\n', logFile);
    fflush(logFile);
}

// A command-line tip with its \uXXXX escapes replaced by those characters:
// Wine may decode a Unix command line in another character set than the one
// it was written in, so shell scripts pass non-ASCII text escaped.
std::wstring Unescape(const wchar_t* text) {
    std::wstring result;
    for (const wchar_t* p = text; *p; ++p) {
        if (p[0] == L'\\' && p[1] == L'u' && iswxdigit(p[2]) && iswxdigit(p[3]) && iswxdigit(p[4]) &&
            iswxdigit(p[5])) {
            result += static_cast<wchar_t>(wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16));
            p += 5;
        } else {
            result += *p;
        }
    }
    return result;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
    int size = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    result.resize(strlen(result.c_str()));
    return result;
}

// The fields of one icon, in the A or W record.
template <typename Data>
Data IconData(HWND window, UINT index) {
    Data data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = firstId + index;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = picture;
    return data;
}

BOOL NotifyIcon(HWND window, DWORD action, UINT index) {
    if (wide) {
        NOTIFYICONDATAW data = IconData<NOTIFYICONDATAW>(window, index);
        wcsncpy(data.szTip, icons[index].tip.c_str(), sizeof data.szTip / sizeof data.szTip[0] - 1);
        return Shell_NotifyIconW(action, &data);
    }
    NOTIFYICONDATAA data = IconData<NOTIFYICONDATAA>(window, index);
    strncpy(data.szTip, Narrow(icons[index].tip, CP_ACP).c_str(), sizeof data.szTip - 1);
    return Shell_NotifyIconA(action, &data);
}

void AddAll(HWND window) {
    for (UINT i = 0; i < icons.size(); ++i) {
        Log("add uID=%u -> %s", firstId + i, NotifyIcon(window, NIM_ADD, i) ? "ok" : "failed");
    }
}

void ChangeTip(HWND window, WPARAM index) {
    if (index >= icons.size()) {
        Log("modify index=%u -> no such icon", static_cast<unsigned>(index));
        return;
    }
    DemoIcon& icon = icons[index];
    icon.tip = icon.original + L" #" + std::to_wstring(++icon.changes);
    const BOOL done = NotifyIcon(window, NIM_MODIFY, static_cast<UINT>(index));
    Log("modify uID=%u tip=%s -> %s", firstId + static_cast<UINT>(index), Narrow(icon.tip, CP_UTF8).c_str(),
        done ? "ok" : "failed");
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == callbackMessage) {
        Log("callback uID=%u mouse=0x%X", static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
        return 0;
    }
    if (message == taskbarCreated) {
        // The shell has restarted without our icons.
        Log(ignoreTaskbarCreated ? "taskbar created ignored" : "taskbar created");
        if (!ignoreTaskbarCreated) AddAll(window);
        return 0;
    }
    switch (message) {
    case DemoIconsReAddMessage:
        Log("readd");
        AddAll(window);
        return 0;
    case DemoIconsChangeTipMessage:
        ChangeTip(window, wParam);
        return 0;
    case WM_CLOSE:
        for (UINT i = 0; i < icons.size(); ++i) NotifyIcon(window, NIM_DELETE, i);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--log") == 0 && i + 1 < argc) logFile = _wfopen(argv[++i], L"w");
        else if (wcscmp(argv[i], L"--callback") == 0 && i + 1 < argc) callbackMessage = wcstoul(argv[++i], nullptr, 0);
        else if (wcscmp(argv[i], L"--first-id") == 0 && i + 1 < argc) firstId = wcstoul(argv[++i], nullptr, 0);
        else if (wcscmp(argv[i], L"--ignore-taskbar-created") == 0) ignoreTaskbarCreated = true;
        else if (wcscmp(argv[i], L"--wide") == 0) wide = true;
        else {
            const std::wstring tip = Unescape(argv[i]);
            icons.push_back({tip, tip});
        }
    }
    taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // The program's own picture, so that its executable shows what its icons show.
    picture = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_DEMO_ICONS), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"DemoIconsOwner";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"DemoIconsOwner", L"demo_icons", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    if (!window) return 1;
    AddAll(window);
    Log("ready hwnd=0x%08X pid=%lu", static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)),
        GetCurrentProcessId());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    Log("exit");
    if (logFile) fclose(logFile);
    return 0;
}
