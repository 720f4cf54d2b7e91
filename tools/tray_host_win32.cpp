// tray_host: a notification-area host that stands in for the shell's, so that
// the reader has a real toolbar to walk where the system's own shell has none
// (Wine draws its notification area without one).
//
// It owns the window chain "Shell_TrayWnd" > "TrayNotifyWnd" > "SysPager" >
// "ToolbarWindow32" (a real toolbar control) and receives the icon messages
// that Shell_NotifyIcon sends to the newest "Shell_TrayWnd" as WM_COPYDATA.
// Add, modify and delete keep one toolbar button per icon in order of addition;
// a button's dwData points at the host's record of the icon, laid out as the
// shell's, and its iString at the UTF-16 tooltip.
//
// Usage:
//   tray_host.exe [--log FILE]
//       Runs the host until it is closed (WM_CLOSE, or --quit). Waits first
//       for Wine's own tray window, so that the host's is the newest one.
//       Writes "ready" and one line per icon message and click to FILE (UTF-8).
//   tray_host.exe --click HWND UID MOUSEMESSAGE
//       Asks the running host to click an icon: the owner HWND receives its
//       callback message with wParam UID and lParam MOUSEMESSAGE (numbers in
//       decimal or 0x-hex; 0x201 is a left button press). Exit code 0 when the
//       host holds that icon, 1 when not, 2 when no host runs.
//   tray_host.exe --quit
//       Closes the running host.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/tray_host_protocol.h"
#include "trayicons/notification_area_layout.h"

namespace {

// The icon message as the system's notification-icon call sends it in
// WM_COPYDATA: a layout of fixed-width fields shared by 32- and 64-bit callers.
// The icon's mask bits and then its colour bits follow it.
#pragma pack(push, 4)
struct IconMessage {
    int32_t hWnd;
    uint32_t uID;
    uint32_t uFlags;
    uint32_t uCallbackMessage;
    wchar_t szTip[128];
    uint32_t dwState;
    uint32_t dwStateMask;
    wchar_t szInfo[256];
    uint32_t uTimeoutOrVersion;
    wchar_t szInfoTitle[64];
    uint32_t dwInfoFlags;
    GUID guidItem;
    uint32_t iconWidth;
    uint32_t iconHeight;
    uint32_t iconPlanes;
    uint32_t iconBitsPerPixel;
};
#pragma pack(pop)
static_assert(sizeof(IconMessage) == 960, "icon message header");

// One icon held by the host. The record is what the button's dwData points at.
struct HostIcon {
    ShellIconRecord record = {};
    std::wstring tip;
    HICON icon = nullptr;
    int command = 0;
};

FILE* logFile = nullptr;
HWND toolbar = nullptr;
HIMAGELIST images = nullptr;
std::vector<std::unique_ptr<HostIcon>> icons;  // in toolbar order
int nextCommand = 1;

std::string Utf8(const std::wstring& text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &result[0], size, nullptr, nullptr);
    result.resize(strlen(result.c_str()));
    return result;
}

void Log(const char* format, ...) {
    if (!logFile) return;
    va_list args;
    va_start(args, format);
    vfprintf(logFile, format, args);
    va_end(args);
    fputc('\n', logFile);
    fflush(logFile);
}

uint32_t OwnerOf(const HostIcon& icon) { return static_cast<uint32_t>(icon.record.hWnd); }

int FindIcon(uint32_t owner, uint32_t uID) {
    for (size_t i = 0; i < icons.size(); ++i) {
        if (OwnerOf(*icons[i]) == owner && icons[i]->record.uID == uID) return static_cast<int>(i);
    }
    return -1;
}

void InsertButton(int index, HostIcon& icon) {
    TBBUTTON button = {};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = icon.command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
    button.dwData = reinterpret_cast<DWORD_PTR>(&icon.record);
    button.iString = reinterpret_cast<INT_PTR>(icon.tip.c_str());
    SendMessageW(toolbar, TB_INSERTBUTTONW, index, reinterpret_cast<LPARAM>(&button));
}

// Shows each button with its icon: the image list is laid anew after every
// change, so that image k belongs to button k.
void RefreshImages() {
    ImageList_RemoveAll(images);
    for (const auto& icon : icons) {
        const int image = icon->icon ? ImageList_AddIcon(images, icon->icon) : -1;
        SendMessageW(toolbar, TB_CHANGEBITMAP, icon->command, image >= 0 ? image : I_IMAGENONE);
    }
}

// The icon's image, made again in this process from the bits in the message.
HICON CreateIconFromMessage(const IconMessage& message, DWORD size) {
    const uint64_t pixels = uint64_t(message.iconWidth) * message.iconHeight;
    if (pixels == 0 || message.iconWidth > 256 || message.iconHeight > 256) return nullptr;
    const uint64_t maskBytes = (pixels + 15) / 16 * 2;
    const uint64_t colourBytes = (uint64_t(message.iconPlanes) * message.iconBitsPerPixel * pixels + 15) / 16 * 2;
    if (sizeof message + maskBytes + colourBytes > size) return nullptr;
    const BYTE* mask = reinterpret_cast<const BYTE*>(&message + 1);
    return CreateIcon(nullptr, message.iconWidth, message.iconHeight, BYTE(message.iconPlanes),
                      BYTE(message.iconBitsPerPixel), mask, mask + maskBytes);
}

// Takes the fields that uFlags names from the message into the icon.
void ApplyMessage(HostIcon& icon, const IconMessage& message, DWORD size) {
    if (message.uFlags & NIF_MESSAGE) icon.record.uCallbackMessage = message.uCallbackMessage;
    if (message.uFlags & NIF_TIP) icon.tip.assign(message.szTip, wcsnlen(message.szTip, 128));
    if ((message.uFlags & NIF_ICON) && size >= sizeof message) {
        if (icon.icon) DestroyIcon(icon.icon);
        icon.icon = CreateIconFromMessage(message, size);
        icon.record.hIcon = reinterpret_cast<uintptr_t>(icon.icon);
    }
}

BOOL HandleIconMessage(DWORD action, const IconMessage& message, DWORD size) {
    const uint32_t owner = static_cast<uint32_t>(message.hWnd);
    const int index = FindIcon(owner, message.uID);
    BOOL result = TRUE;
    switch (action) {
    case NIM_ADD:
        // As the shell does, refuse an icon that is already there or whose
        // owner window no longer exists.
        if (index >= 0 || !IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(message.hWnd)))) {
            result = FALSE;
            break;
        }
        {
            auto icon = std::make_unique<HostIcon>();
            // A handle travels as 32 bits and is widened by sign extension.
            icon->record.hWnd = static_cast<uintptr_t>(static_cast<intptr_t>(message.hWnd));
            icon->record.uID = message.uID;
            icon->command = nextCommand++;
            ApplyMessage(*icon, message, size);
            InsertButton(static_cast<int>(icons.size()), *icon);
            icons.push_back(std::move(icon));
        }
        break;
    case NIM_MODIFY:
        if (index < 0) {
            result = FALSE;
            break;
        }
        ApplyMessage(*icons[index], message, size);
        SendMessageW(toolbar, TB_DELETEBUTTON, index, 0);
        InsertButton(index, *icons[index]);
        break;
    case NIM_DELETE:
        if (index < 0) {
            result = FALSE;
            break;
        }
        SendMessageW(toolbar, TB_DELETEBUTTON, index, 0);
        if (icons[index]->icon) DestroyIcon(icons[index]->icon);
        icons.erase(icons.begin() + index);
        break;
    default:
        break;  // focus and version requests need nothing of a host
    }
    if (result) RefreshImages();
    Log("%s hwnd=0x%08X uID=%u flags=0x%X callback=0x%X icon=%ux%u tip=%s -> %s",
        action == NIM_ADD ? "add" : action == NIM_MODIFY ? "modify" : action == NIM_DELETE ? "delete" : "other",
        owner, message.uID, message.uFlags, message.uCallbackMessage,
        size >= sizeof message ? message.iconWidth : 0, size >= sizeof message ? message.iconHeight : 0,
        Utf8(std::wstring(message.szTip, wcsnlen(message.szTip, 128))).c_str(),
        result ? "ok" : "refused");
    return result;
}

BOOL HandleClick(const TrayHostClick& click) {
    const int index = FindIcon(click.hWnd, click.uID);
    BOOL result = FALSE;
    if (index >= 0 && icons[index]->record.uCallbackMessage != 0) {
        result = PostMessageW(reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(click.hWnd))),
                              icons[index]->record.uCallbackMessage, click.uID, click.mouseMessage);
    }
    Log("click hwnd=0x%08X uID=%u mouse=0x%X -> %s", click.hWnd, click.uID, click.mouseMessage,
        result ? "ok" : "refused");
    return result;
}

LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == TrayHostClickRequest) {
            if (data->cbData < sizeof(TrayHostClick)) return FALSE;
            return HandleClick(*static_cast<const TrayHostClick*>(data->lpData));
        }
        if (data->dwData > NIM_SETVERSION || data->cbData < offsetof(IconMessage, dwState)) return FALSE;
        if (data->cbData >= sizeof(IconMessage)) {
            return HandleIconMessage(static_cast<DWORD>(data->dwData),
                                     *static_cast<const IconMessage*>(data->lpData), data->cbData);
        }
        // A short message (no icon bits) reads as zeros past its end.
        IconMessage header = {};
        memcpy(&header, data->lpData, data->cbData);
        return HandleIconMessage(static_cast<DWORD>(data->dwData), header, data->cbData);
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND FindRunningHost() {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    return tray && FindWindowExA(tray, nullptr, "TrayNotifyWnd", nullptr) ? tray : nullptr;
}

int RunControl(int argc, wchar_t** argv) {
    HWND host = FindRunningHost();
    if (!host) {
        fprintf(stderr, "no notification-area host runs\n");
        return 2;
    }
    if (wcscmp(argv[1], L"--quit") == 0) {
        PostMessageW(host, WM_CLOSE, 0, 0);
        return 0;
    }
    if (argc < 5) return 2;
    TrayHostClick click = {static_cast<uint32_t>(wcstoul(argv[2], nullptr, 0)),
                           static_cast<uint32_t>(wcstoul(argv[3], nullptr, 0)),
                           static_cast<uint32_t>(wcstoul(argv[4], nullptr, 0))};
    COPYDATASTRUCT data = {TrayHostClickRequest, sizeof click, &click};
    const LRESULT done = SendMessageW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    printf("click %s\n", done ? "delivered" : "refused");
    return done ? 0 : 1;
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

int RunHost(const wchar_t* logPath) {
    if (logPath) logFile = _wfopen(logPath, L"w");
    // Wine's own tray window comes with its desktop; ours has to be newer.
    for (int waited = 0; waited < 10000 && !FindWindowA("Shell_TrayWnd", nullptr); waited += 50) Sleep(50);

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(L"Shell_TrayWnd", TrayWindowProc);
    RegisterWindowClass(L"TrayNotifyWnd", DefWindowProcW);
    RegisterWindowClass(L"SysPager", DefWindowProcW);

    const int width = GetSystemMetrics(SM_CXSCREEN), height = 28;
    const int top = GetSystemMetrics(SM_CYSCREEN) - height;
    HWND tray = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", nullptr,
                                WS_POPUP | WS_VISIBLE, 0, top, width, height, nullptr, nullptr, nullptr, nullptr);
    HWND notify = CreateWindowExW(0, L"TrayNotifyWnd", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                  tray, nullptr, nullptr, nullptr);
    HWND pager = CreateWindowExW(0, L"SysPager", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width, height, notify,
                                 nullptr, nullptr, nullptr);
    toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                              WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NODIVIDER,
                              0, 0, width, height, pager, nullptr, nullptr, nullptr);
    if (!tray || !notify || !pager || !toolbar) {
        Log("failed: windows not created");
        return 1;
    }
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 16);
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // A font with Chinese glyphs, so that Chinese tooltips show on the buttons.
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"WenQuanYi Micro Hei");
    SendMessageW(toolbar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Log("ready tray=0x%08X toolbar=0x%08X newest=%s", static_cast<unsigned>(reinterpret_cast<uintptr_t>(tray)),
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(toolbar)),
        FindWindowA("Shell_TrayWnd", nullptr) == tray ? "yes" : "no");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (auto& icon : icons) {
        if (icon->icon) DestroyIcon(icon->icon);
    }
    Log("exit");
    if (logFile) fclose(logFile);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc >= 2 && (wcscmp(argv[1], L"--click") == 0 || wcscmp(argv[1], L"--quit") == 0))
        return RunControl(argc, argv);
    const wchar_t* logPath = argc >= 3 && wcscmp(argv[1], L"--log") == 0 ? argv[2] : nullptr;
    return RunHost(logPath);
}
