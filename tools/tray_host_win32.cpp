// tray_host: a notification-area host that stands in for the shell's, so that
// the reader has a real toolbar to walk where the system's own shell has none
// (Wine draws its notification area without one).
//
// It owns the window chain "Shell_TrayWnd" > "TrayNotifyWnd" > "SysPager" >
// "ToolbarWindow32" (a real toolbar control) and receives the icon messages
// that Shell_NotifyIcon sends to the newest "Shell_TrayWnd" as WM_COPYDATA.
// Add, modify and delete keep one toolbar button per icon in order of addition;
// a button's dwData points at the host's record of the icon, laid out as the
// shell's, and its iString at the host's UTF-16 tooltip. Mouse presses on a
// button reach the icon's owner as its callback message, as the shell passes
// them on.
//
// Usage:
//   tray_host.exe [--log FILE] [--overflow-after K] [--no-toolbar] [--refuse]
//                 [--garbage-records] [--tip-at-page-end] [--settings [--state FILE]]
//       Runs the host until it is closed (WM_CLOSE, or --quit). Waits first
//       for Wine's own tray window, so that the host's is the newest one.
//       Writes to FILE (UTF-8) "ready tray=0x.. toolbar=0x.. [overflow=0x..]
//       newest=yes|no", then one line per icon message ("add ... -> ok"),
//       click, mouse message passed on ("mouse hwnd=0x.. uID=.. mouse=0x..
//       -> ok"), refuse switch and restart ("restart tray=0x.. toolbar=0x..").
//       --overflow-after K: the first K icons added get buttons in the main
//           toolbar, every later one in the toolbar of a top-level
//           "NotifyIconOverflowWindow" (as the shell keeps icons in its
//           overflow flyout). The count restarts with the windows; a button
//           stays in the toolbar it was put in, and deleted icons free no place.
//       --no-toolbar: the newest shells' layout, "Shell_TrayWnd" >
//           "TrayNotifyWnd" only. Icon messages are still answered and logged;
//           no buttons exist.
//       --settings: the newest shells as a whole (notify_icon_keys.h): no
//           toolbar; the first add of an (executable, uID) writes its key under
//           HKCU\Control Panel\NotifyIconSettings with a PNG of the icon and
//           lists it in UIOrderList (the keys this host wrote go when it
//           exits); modify fails for an icon it does not hold; NIF_STATE with
//           NIS_HIDDEN hides an icon, which stays held but is drawn nowhere and
//           cannot be clicked; every 250 ms, when something under the keys
//           changed, it reads each key's IsPromoted ("place hwnd=0x.. uID=..
//           -> taskbar|overflow|unset" in the log). Icons on the taskbar are
//           drawn on the host's bar. A probe (modify with NIF_STATE alone and
//           an empty state mask, which changes nothing) is answered without a
//           log line: a reader makes one for each icon every second.
//       --state FILE: with --settings, FILE (UTF-8) is rewritten at every
//           change with one line per icon held, in order of addition:
//           "icon hwnd=0x.. uID=.. key=ID hidden=yes|no place=taskbar|overflow|unset tip=...".
//       --refuse: answers FALSE to every add, modify and delete ("-> refused").
//       --wrong-owners: every record names an owner window that does not
//           exist, as a reader with the wrong record layout sees them.
//       --garbage-records: every button's dwData points at memory that
//           ReadProcessMemory cannot read; iString stays readable.
//       --tip-at-page-end: every tooltip ends with its NUL exactly at the end of
//           a readable page whose next page ReadProcessMemory cannot read.
//       (Wine reads through PAGE_NOACCESS, so there that memory is unmapped.)
//   tray_host.exe --click HWND UID MOUSEMESSAGE
//       Asks the running host to click an icon: the owner HWND receives its
//       callback message with wParam UID and lParam MOUSEMESSAGE (numbers in
//       decimal or 0x-hex; 0x201 is a left button press). Exit code 0 when the
//       host holds that icon, 1 when not, 2 when no host runs.
//   tray_host.exe --set-refuse on|off
//       Switches the running host's refusing (as --refuse) on or off.
//   tray_host.exe --restart
//       Makes the running host restart as the shell does after a crash: it
//       drops every icon, makes all its windows anew and broadcasts the
//       registered message "TaskbarCreated". Returns once the new windows exist.
//   tray_host.exe --freeze MILLISECONDS
//       Makes the running host stop answering for that long, as a hung shell
//       does ("freeze ..." and "thawed" in the log). Returns at once.
//   tray_host.exe --quit
//       Closes the running host.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/notify_icon_keys.h"
#include "tools/tray_host_protocol.h"
#include "trayicons/shell/toolbar/notification_area_layout.h"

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

struct Options {
    const wchar_t* logPath = nullptr;
    int overflowAfter = -1;  // -1: no overflow window
    bool noToolbar = false;
    bool refuse = false;
    bool garbageRecords = false;
    bool wrongOwners = false;
    bool tipAtPageEnd = false;
    bool settings = false;
    const wchar_t* statePath = nullptr;
};

// How often the host looks at the keys' IsPromoted values (--settings).
constexpr UINT_PTR PlaceTimer = 1;
constexpr UINT PlacePeriodMs = 250;

size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// True when ReadProcessMemory cannot read `size` bytes at `address` here.
bool Unreadable(const void* address, size_t size) {
    char buffer[64];
    SIZE_T read = 0;
    return !ReadProcessMemory(GetCurrentProcess(), address, buffer, size < sizeof buffer ? size : sizeof buffer,
                              &read);
}

// The start of address space that no allocation holds. Windows refuses to
// read PAGE_NOACCESS memory, but Wine reads any memory it has mapped,
// reserved or protected alike; only memory it has unmapped cannot be read.
// A reservation too large for Wine's own reserved areas is mapped elsewhere
// and unmapped when released.
char* FreeAddressSpace() {
    const SIZE_T size = SIZE_T(1) << (sizeof(void*) == 8 ? 32 : 28);
    void* space = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    if (space) VirtualFree(space, 0, MEM_RELEASE);
    return static_cast<char*>(space);
}

// Memory for records that a reader cannot read.
char* UnreadableRecords(size_t size) {
    void* reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
    if (reserved && Unreadable(reserved, 1)) return static_cast<char*>(reserved);
    if (reserved) VirtualFree(reserved, 0, MEM_RELEASE);
    return FreeAddressSpace();
}

// A readable page whose next page cannot be read: a PAGE_NOACCESS page where
// that stops reads, else the first page of free address space.
char* PageBeforeUnreadable() {
    const size_t page = PageSize();
    char* pages = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD previous = 0;
    if (pages && VirtualProtect(pages + page, page, PAGE_NOACCESS, &previous) && Unreadable(pages + page, 1))
        return pages;
    if (pages) VirtualFree(pages, 0, MEM_RELEASE);
    char* space = FreeAddressSpace();
    return space ? static_cast<char*>(VirtualAlloc(space, page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) : nullptr;
}

// One icon held by the host. The record is what the button's dwData points at.
struct HostIcon {
    ShellIconRecord record = {};
    uint32_t owner = 0;                // the owner window, whatever the record says (--wrong-owners)
    std::wstring tip;
    HICON icon = nullptr;
    int command = 0;
    HWND toolbar = nullptr;           // the toolbar holding its button, if any
    const wchar_t* tipText = nullptr;  // what the button's iString shows
    char* tipPage = nullptr;           // --tip-at-page-end: a page before unreadable memory
    uint64_t key = 0;                  // --settings: its key's id
    bool hidden = false;               // --settings: NIS_HIDDEN
    int promoted = -1;                 // --settings: its key's IsPromoted, -1 when absent

    HostIcon() = default;
    HostIcon(const HostIcon&) = delete;
    HostIcon& operator=(const HostIcon&) = delete;
    ~HostIcon() {
        if (icon) DestroyIcon(icon);
        if (tipPage) VirtualFree(tipPage, 0, MEM_RELEASE);
    }
};

Options options;
FILE* logFile = nullptr;
HFONT font = nullptr;
bool refusing = false;
bool restarting = false;            // the windows go without ending the host
char* unreadableRecords = nullptr;  // --garbage-records

std::unique_ptr<NotifyIconKeys> keys;  // --settings

// The windows of the current start; a restart makes them anew.
HWND tray = nullptr;
HWND notifyWindow = nullptr;
HWND toolbar = nullptr;
HWND overflowWindow = nullptr;
HWND overflowToolbar = nullptr;
std::vector<std::unique_ptr<HostIcon>> icons;  // in order of addition
int added = 0;                                 // icons added to these windows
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

unsigned Hex32(HWND window) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(window)); }

HWND WindowOf(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(handle))); }

uint32_t OwnerOf(const HostIcon& icon) { return icon.owner; }

int FindIcon(uint32_t owner, uint32_t uID) {
    for (size_t i = 0; i < icons.size(); ++i) {
        if (OwnerOf(*icons[i]) == owner && icons[i]->record.uID == uID) return static_cast<int>(i);
    }
    return -1;
}

HostIcon* IconOfCommand(int command) {
    for (auto& icon : icons) {
        if (icon->command == command) return icon.get();
    }
    return nullptr;
}

// The tooltip copied so that its NUL ends the readable page: a reader that
// reads a fixed length from iString runs into the unreadable memory after it.
const wchar_t* PlaceTipAtPageEnd(HostIcon& icon) {
    const size_t page = PageSize();
    if (!icon.tipPage) icon.tipPage = PageBeforeUnreadable();
    if (!icon.tipPage || !Unreadable(icon.tipPage + page, 1)) {
        Log("failed: no unreadable memory after the tooltip of uID=%u", icon.record.uID);
        if (!icon.tipPage) return icon.tip.c_str();
    }
    wchar_t* text = reinterpret_cast<wchar_t*>(icon.tipPage + page) - (icon.tip.size() + 1);
    memcpy(text, icon.tip.c_str(), (icon.tip.size() + 1) * sizeof(wchar_t));
    return text;
}

void InsertButton(int index, HostIcon& icon) {
    icon.tipText = options.tipAtPageEnd ? PlaceTipAtPageEnd(icon) : icon.tip.c_str();
    TBBUTTON button = {};
    button.iBitmap = I_IMAGENONE;
    button.idCommand = icon.command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE;
    // Each record gets its own address inside the never-committed reservation.
    button.dwData = unreadableRecords
                        ? reinterpret_cast<DWORD_PTR>(unreadableRecords + icon.command % 1024 * sizeof(ShellIconRecord))
                        : reinterpret_cast<DWORD_PTR>(&icon.record);
    button.iString = reinterpret_cast<INT_PTR>(icon.tipText);
    SendMessageW(icon.toolbar, TB_INSERTBUTTONW, index, reinterpret_cast<LPARAM>(&button));
}

int ButtonIndex(const HostIcon& icon) {
    return static_cast<int>(SendMessageW(icon.toolbar, TB_COMMANDTOINDEX, icon.command, 0));
}

// Shows each button of `bar` with its icon: the image list is laid anew after
// every change, so that image k belongs to the k-th button.
void RefreshImages(HWND bar) {
    if (!bar) return;
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0));
    ImageList_RemoveAll(images);
    for (const auto& icon : icons) {
        if (icon->toolbar != bar) continue;
        const int image = icon->icon ? ImageList_AddIcon(images, icon->icon) : -1;
        SendMessageW(bar, TB_CHANGEBITMAP, icon->command, image >= 0 ? image : I_IMAGENONE);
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
    if (options.settings && (message.uFlags & NIF_STATE) && (message.dwStateMask & NIS_HIDDEN))
        icon.hidden = (message.dwState & NIS_HIDDEN) != 0;
    if (message.uFlags & NIF_MESSAGE) icon.record.uCallbackMessage = message.uCallbackMessage;
    if (message.uFlags & NIF_TIP) icon.tip.assign(message.szTip, wcsnlen(message.szTip, 128));
    if ((message.uFlags & NIF_ICON) && size >= sizeof message) {
        if (icon.icon) DestroyIcon(icon.icon);
        icon.icon = CreateIconFromMessage(message, size);
        icon.record.hIcon = reinterpret_cast<uintptr_t>(icon.icon);
    }
}

// The executable of the process that owns `window`; empty when unknown.
std::wstring OwnerExecutable(uint32_t window) {
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(WindowOf(window), &processId)) return std::wstring();
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return std::wstring();
    wchar_t path[MAX_PATH * 2] = {};
    DWORD length = MAX_PATH * 2;
    const bool found = QueryFullProcessImageNameW(process, 0, path, &length) != FALSE;
    CloseHandle(process);
    return found ? std::wstring(path, length) : std::wstring();
}

const char* PlaceText(int promoted) { return promoted < 0 ? "unset" : promoted ? "taskbar" : "overflow"; }

// --state: every icon held, written whole and then put in place, so that a
// reader never sees half of it.
void WriteState() {
    if (!options.statePath) return;
    const std::wstring temporary = std::wstring(options.statePath) + L".new";
    FILE* file = _wfopen(temporary.c_str(), L"wb");
    if (!file) return;
    for (const auto& icon : icons) {
        fprintf(file, "icon hwnd=0x%08X uID=%u key=%llu hidden=%s place=%s tip=%s\n", OwnerOf(*icon),
                icon->record.uID, static_cast<unsigned long long>(icon->key), icon->hidden ? "yes" : "no",
                PlaceText(icon->promoted), Utf8(icon->tip).c_str());
    }
    fclose(file);
    // A test reading the state at this moment holds it open without leave to
    // replace it; a state not put in place would stay stale until the next
    // change, so the move is tried again while the reader finishes.
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (MoveFileExW(temporary.c_str(), options.statePath, MOVEFILE_REPLACE_EXISTING)) return;
        Sleep(5);
    }
}

// --settings: what the host shows changed.
void SettingsChanged() {
    if (!options.settings) return;
    WriteState();
    if (notifyWindow) InvalidateRect(notifyWindow, nullptr, TRUE);
}

// --settings: each icon's place from its key, as the shell watches the keys.
void ReadPlaces() {
    if (!keys->Changed()) return;
    bool changed = false;
    for (auto& icon : icons) {
        const int promoted = icon->key ? keys->IsPromoted(icon->key) : -1;
        if (promoted == icon->promoted) continue;
        icon->promoted = promoted;
        changed = true;
        Log("place hwnd=0x%08X uID=%u -> %s", OwnerOf(*icon), icon->record.uID, PlaceText(promoted));
    }
    if (changed) SettingsChanged();
}

// --settings: the icons on the taskbar, drawn on the bar; hidden ones nowhere.
void PaintIcons(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const int size = GetSystemMetrics(SM_CXSMICON);
    int x = 4;
    for (const auto& icon : icons) {
        if (icon->hidden || icon->promoted != 1 || !icon->icon) continue;
        DrawIconEx(dc, x, 6, icon->icon, size, size, 0, nullptr, DI_NORMAL);
        x += size + 4;
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && options.settings) {
        PaintIcons(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The toolbar a newly added icon goes to: the overflow's once the main one
// has had its share.
HWND ToolbarForNewIcon() {
    if (options.overflowAfter >= 0 && added >= options.overflowAfter) return overflowToolbar;
    return toolbar;
}

BOOL HandleIconMessage(DWORD action, const IconMessage& message, DWORD size) {
    const uint32_t owner = static_cast<uint32_t>(message.hWnd);
    const int index = FindIcon(owner, message.uID);
    // A probe changes nothing: answered, neither logged nor shown anew.
    const bool probe = options.settings && action == NIM_MODIFY && message.uFlags == NIF_STATE && message.dwStateMask == 0;
    if (probe) return index >= 0 && !refusing;
    const bool change = action == NIM_ADD || action == NIM_MODIFY || action == NIM_DELETE;
    BOOL result = TRUE;
    if (refusing && change) {
        result = FALSE;
    } else {
        switch (action) {
        case NIM_ADD:
            // As the shell does, refuse an icon that is already there or whose
            // owner window no longer exists.
            if (index >= 0 || !IsWindow(WindowOf(owner))) {
                result = FALSE;
                break;
            }
            {
                auto icon = std::make_unique<HostIcon>();
                // A handle travels as 32 bits and is widened by sign extension.
                icon->owner = static_cast<uint32_t>(message.hWnd);
                // A high bit no window handle has: no window is named so.
                const uint32_t named = options.wrongOwners ? icon->owner ^ 0x40000000u : icon->owner;
                icon->record.hWnd = static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(named)));
                icon->record.uID = message.uID;
                icon->command = nextCommand++;
                icon->toolbar = ToolbarForNewIcon();
                ++added;
                ApplyMessage(*icon, message, size);
                if (icon->toolbar) InsertButton(static_cast<int>(SendMessageW(icon->toolbar, TB_BUTTONCOUNT, 0, 0)), *icon);
                if (options.settings) {
                    // The shell's key for the icon, written at its first add.
                    icon->key = keys->KeyFor(OwnerExecutable(owner), icon->record.uID, icon->tip, icon->icon);
                    icon->promoted = icon->key ? keys->IsPromoted(icon->key) : -1;
                    if (!icon->key) Log("failed: no key for hwnd=0x%08X uID=%u", owner, icon->record.uID);
                }
                icons.push_back(std::move(icon));
            }
            break;
        case NIM_MODIFY:
            if (index < 0) {
                result = FALSE;
                break;
            }
            ApplyMessage(*icons[index], message, size);
            if (HWND bar = icons[index]->toolbar) {
                const int button = ButtonIndex(*icons[index]);
                SendMessageW(bar, TB_DELETEBUTTON, button, 0);
                InsertButton(button, *icons[index]);
            }
            break;
        case NIM_DELETE:
            if (index < 0) {
                result = FALSE;
                break;
            }
            if (icons[index]->toolbar) SendMessageW(icons[index]->toolbar, TB_DELETEBUTTON, ButtonIndex(*icons[index]), 0);
            icons.erase(icons.begin() + index);
            break;
        default:
            break;  // focus and version requests need nothing of a host
        }
    }
    if (result && change) {
        RefreshImages(toolbar);
        RefreshImages(overflowToolbar);
        SettingsChanged();
    }
    char state[40] = "";
    if (message.uFlags & NIF_STATE) snprintf(state, sizeof state, " state=0x%X/0x%X", message.dwState, message.dwStateMask);
    Log("%s hwnd=0x%08X uID=%u flags=0x%X callback=0x%X icon=%ux%u%s tip=%s -> %s",
        action == NIM_ADD ? "add" : action == NIM_MODIFY ? "modify" : action == NIM_DELETE ? "delete" : "other",
        owner, message.uID, message.uFlags, message.uCallbackMessage,
        size >= sizeof message ? message.iconWidth : 0, size >= sizeof message ? message.iconHeight : 0, state,
        Utf8(std::wstring(message.szTip, wcsnlen(message.szTip, 128))).c_str(),
        result ? "ok" : "refused");
    return result;
}

BOOL HandleClick(const TrayHostClick& click) {
    const int index = FindIcon(click.hWnd, click.uID);
    BOOL result = FALSE;
    // A hidden icon is drawn nowhere: nothing can click it.
    if (index >= 0 && icons[index]->record.uCallbackMessage != 0 && !icons[index]->hidden) {
        result = PostMessageW(WindowOf(click.hWnd), icons[index]->record.uCallbackMessage, click.uID,
                              click.mouseMessage);
    }
    Log("click hwnd=0x%08X uID=%u mouse=0x%X -> %s", click.hWnd, click.uID, click.mouseMessage,
        result ? "ok" : "refused");
    return result;
}

// A mouse message on a toolbar goes on to the owner of the icon under the
// mouse, as the shell passes it on: callback message, wParam uID, lParam the
// mouse message.
void PassMouseOn(HWND bar, UINT mouseMessage, LPARAM position) {
    POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    const int index = static_cast<int>(SendMessageW(bar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    TBBUTTON button = {};
    if (index < 0 || !SendMessageW(bar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return;
    const HostIcon* icon = IconOfCommand(button.idCommand);
    if (!icon) return;
    const BOOL posted = icon->record.uCallbackMessage != 0 &&
                        PostMessageW(WindowOf(OwnerOf(*icon)), icon->record.uCallbackMessage, icon->record.uID,
                                     mouseMessage);
    Log("mouse hwnd=0x%08X uID=%u mouse=0x%X -> %s", OwnerOf(*icon), icon->record.uID, mouseMessage,
        posted ? "ok" : "refused");
}

LRESULT CALLBACK ToolbarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        PassMouseOn(bar, message, lParam);
        break;
    case TB_GETBUTTON: {
        // The control keeps a copy of each button's text; a reader is shown
        // the host's own tooltip, whose placement the options decide.
        const LRESULT found = DefSubclassProc(bar, message, wParam, lParam);
        auto* button = reinterpret_cast<TBBUTTON*>(lParam);
        if (found && button) {
            if (const HostIcon* icon = IconOfCommand(button->idCommand)) {
                button->iString = reinterpret_cast<INT_PTR>(icon->tipText);
            }
        }
        return found;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(bar, ToolbarProc, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(bar, message, wParam, lParam);
}

void Restart();

LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData == TrayHostClickRequest) {
            if (data->cbData < sizeof(TrayHostClick)) return FALSE;
            return HandleClick(*static_cast<const TrayHostClick*>(data->lpData));
        }
        if (data->dwData == TrayHostSetRefuseRequest) {
            if (data->cbData < sizeof(uint32_t)) return FALSE;
            refusing = *static_cast<const uint32_t*>(data->lpData) != 0;
            Log("refuse %s", refusing ? "on" : "off");
            return TRUE;
        }
        if (data->dwData == TrayHostFreezeRequest) {
            if (data->cbData < sizeof(uint32_t)) return FALSE;
            const DWORD ms = *static_cast<const uint32_t*>(data->lpData);
            Log("freeze %u ms", static_cast<unsigned>(ms));
            ReplyMessage(TRUE);   // the asker goes on; everyone else waits
            Sleep(ms);
            Log("thawed");
            return TRUE;
        }
        if (data->dwData == TrayHostRestartRequest) {
            Restart();
            return tray != nullptr;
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
    case WM_TIMER:
        if (wParam == PlaceTimer && keys) ReadPlaces();
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (!restarting) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND FindRunningHost() {
    HWND host = FindWindowA("Shell_TrayWnd", nullptr);
    return host && FindWindowExA(host, nullptr, "TrayNotifyWnd", nullptr) ? host : nullptr;
}

LRESULT SendRequest(HWND host, uintptr_t request, const void* payload, DWORD size) {
    COPYDATASTRUCT data = {request, size, const_cast<void*>(payload)};
    return SendMessageW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

int RunControl(int argc, wchar_t** argv) {
    HWND host = FindRunningHost();
    if (!host) {
        fprintf(stderr, "no notification-area host runs\n");
        return 2;
    }
    const std::wstring command = argv[1];
    if (command == L"--quit") {
        PostMessageW(host, WM_CLOSE, 0, 0);
        return 0;
    }
    if (command == L"--restart") {
        const bool done = SendRequest(host, TrayHostRestartRequest, nullptr, 0) != 0;
        printf("restart %s\n", done ? "done" : "failed");
        return done ? 0 : 1;
    }
    if (command == L"--set-refuse") {
        if (argc < 3 || (wcscmp(argv[2], L"on") != 0 && wcscmp(argv[2], L"off") != 0)) return 2;
        const uint32_t on = wcscmp(argv[2], L"on") == 0;
        return SendRequest(host, TrayHostSetRefuseRequest, &on, sizeof on) ? 0 : 1;
    }
    if (command == L"--freeze") {
        if (argc < 3) return 2;
        const uint32_t ms = static_cast<uint32_t>(wcstoul(argv[2], nullptr, 0));
        return SendRequest(host, TrayHostFreezeRequest, &ms, sizeof ms) ? 0 : 1;
    }
    if (argc < 5) return 2;
    TrayHostClick click = {static_cast<uint32_t>(wcstoul(argv[2], nullptr, 0)),
                           static_cast<uint32_t>(wcstoul(argv[3], nullptr, 0)),
                           static_cast<uint32_t>(wcstoul(argv[4], nullptr, 0))};
    const LRESULT done = SendRequest(host, TrayHostClickRequest, &click, sizeof click);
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

HWND CreateToolbar(HWND parent, int width, int height) {
    HWND bar = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NORESIZE | CCS_NODIVIDER, 0,
                               0, width, height, parent, nullptr, nullptr, nullptr);
    if (!bar) return nullptr;
    SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(bar, TB_SETIMAGELIST, 0,
                 reinterpret_cast<LPARAM>(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 16)));
    SendMessageW(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Owners are told of double-clicks, so the toolbar must receive them.
    const ULONG_PTR style = GetClassLongPtrW(bar, GCL_STYLE);
    if (!(style & CS_DBLCLKS)) SetClassLongPtrW(bar, GCL_STYLE, style | CS_DBLCLKS);
    SetWindowSubclass(bar, ToolbarProc, 0, 0);
    return bar;
}

bool CreateWindows() {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = 28;
    const int top = GetSystemMetrics(SM_CYSCREEN) - height;
    tray = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", nullptr, WS_POPUP | WS_VISIBLE, 0,
                           top, width, height, nullptr, nullptr, nullptr, nullptr);
    HWND notify = tray ? CreateWindowExW(0, L"TrayNotifyWnd", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                         tray, nullptr, nullptr, nullptr)
                       : nullptr;
    if (!notify) return false;
    notifyWindow = notify;
    if (options.settings) {
        SetTimer(tray, PlaceTimer, PlacePeriodMs, nullptr);
        return true;
    }
    if (options.noToolbar) return true;
    HWND pager = CreateWindowExW(0, L"SysPager", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, width, height, notify,
                                 nullptr, nullptr, nullptr);
    toolbar = pager ? CreateToolbar(pager, width, height) : nullptr;
    if (!toolbar) return false;
    if (options.overflowAfter < 0) return true;
    // Shown just above the bar at its right end, where it can be clicked.
    const int overflowWidth = 400;
    overflowWindow = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"NotifyIconOverflowWindow", nullptr,
                                     WS_POPUP | WS_VISIBLE, width - overflowWidth, top - height, overflowWidth,
                                     height, nullptr, nullptr, nullptr, nullptr);
    overflowToolbar = overflowWindow ? CreateToolbar(overflowWindow, overflowWidth, height) : nullptr;
    return overflowToolbar != nullptr;
}

void DestroyWindows() {
    std::vector<HIMAGELIST> images;
    for (HWND bar : {toolbar, overflowToolbar}) {
        if (bar) images.push_back(reinterpret_cast<HIMAGELIST>(SendMessageW(bar, TB_GETIMAGELIST, 0, 0)));
    }
    restarting = true;
    if (overflowWindow) DestroyWindow(overflowWindow);
    if (tray) DestroyWindow(tray);
    restarting = false;
    for (HIMAGELIST list : images) ImageList_Destroy(list);
    icons.clear();
    tray = toolbar = overflowWindow = overflowToolbar = notifyWindow = nullptr;
    added = 0;
    SettingsChanged();
}

void LogWindows(const char* what) {
    char overflow[40] = "";
    if (overflowToolbar) snprintf(overflow, sizeof overflow, " overflow=0x%08X", Hex32(overflowToolbar));
    Log("%s tray=0x%08X toolbar=0x%08X%s newest=%s", what, Hex32(tray), Hex32(toolbar), overflow,
        FindWindowA("Shell_TrayWnd", nullptr) == tray ? "yes" : "no");
}

// As after the shell's crash: every icon is gone and the windows are new;
// "TaskbarCreated" tells the owners to add their icons again.
void Restart() {
    DestroyWindows();
    if (!CreateWindows()) {
        Log("failed: windows not created");
        PostQuitMessage(1);
        return;
    }
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    LogWindows("restart");
}

int RunHost() {
    if (options.logPath) logFile = _wfopen(options.logPath, L"w");
    refusing = options.refuse;
    if (options.settings) keys = std::make_unique<NotifyIconKeys>();
    if (options.garbageRecords) {
        unreadableRecords = UnreadableRecords(1024 * sizeof(ShellIconRecord));
        if (!unreadableRecords || !Unreadable(unreadableRecords, sizeof(ShellIconRecord)))
            Log("failed: no unreadable memory for the records");
    }
    // Wine's own tray window comes with its desktop; ours has to be newer.
    for (int waited = 0; waited < 10000 && !FindWindowA("Shell_TrayWnd", nullptr); waited += 50) Sleep(50);

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterWindowClass(L"Shell_TrayWnd", TrayWindowProc);
    RegisterWindowClass(L"TrayNotifyWnd", NotifyWindowProc);
    RegisterWindowClass(L"SysPager", DefWindowProcW);
    RegisterWindowClass(L"NotifyIconOverflowWindow", DefWindowProcW);
    // A font with Chinese glyphs, so that Chinese tooltips show on the buttons.
    font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"WenQuanYi Micro Hei");
    if (!CreateWindows()) {
        Log("failed: windows not created");
        return 1;
    }
    LogWindows("ready");

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    tray = toolbar = nullptr;  // gone with WM_CLOSE
    DestroyWindows();
    keys.reset();
    Log("exit");
    if (logFile) fclose(logFile);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc >= 2) {
        const std::wstring command = argv[1];
        if (command == L"--click" || command == L"--quit" || command == L"--set-refuse" || command == L"--restart" ||
            command == L"--freeze")
            return RunControl(argc, argv);
    }
    for (int i = 1; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--log" && i + 1 < argc) options.logPath = argv[++i];
        else if (option == L"--overflow-after" && i + 1 < argc) options.overflowAfter = _wtoi(argv[++i]);
        else if (option == L"--no-toolbar") options.noToolbar = true;
        else if (option == L"--refuse") options.refuse = true;
        else if (option == L"--garbage-records") options.garbageRecords = true;
        else if (option == L"--wrong-owners") options.wrongOwners = true;
        else if (option == L"--tip-at-page-end") options.tipAtPageEnd = true;
        else if (option == L"--settings") options.settings = true;
        else if (option == L"--state" && i + 1 < argc) options.statePath = argv[++i];
        else {
            fprintf(stderr, "unknown option: %ls\n", argv[i]);
            return 2;
        }
    }
    return RunHost();
}
