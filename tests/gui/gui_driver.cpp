/*
 * Waits for another process's windows and reads their list views by copying a record into that
 * process, sending the message with the remote address and copying the answer back. Mouse and
 * keyboard actions go through SendInput. The time of the last click is shared by the click
 * functions, so that separate clicks do not merge into a double click. Screenshots run from a
 * screen copy through a colour reorder into a PNG built in memory. Temporary folders are cleared
 * when they are made and again when their object goes.
 */
#include "gui_driver.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace gui {

namespace {

// Travels through EnumWindows as its LPARAM. The strings are borrowed from WaitForWindow's
// arguments, and `found` stays null until MatchWindow accepts a window.
struct WindowSearch {
    DWORD pid;
    const std::wstring* className;
    const std::wstring* caption;
    HWND found;
};

// Returning TRUE goes on to the next window, FALSE ends the enumeration at the first match. The
// cheap process and visibility tests come first. An empty class or caption skips its comparison;
// otherwise the whole string must be equal, case included.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t className[256] = {};
    GetClassNameW(hwnd, className, 256);
    if (!search->className->empty() && *search->className != className) return TRUE;
    if (!search->caption->empty() && *search->caption != WindowText(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

}  // namespace

HWND WaitForWindow(DWORD pid, const std::wstring& className, const std::wstring& caption,
                   DWORD timeoutMs) {
    WindowSearch search = {pid, &className, &caption, nullptr};
    WaitFor([&] {
        // EnumWindows also returns FALSE when the callback stops it, so success is read from
        // `found` and not from its result.
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    }, timeoutMs);
    return search.found;
}

bool WaitUntilGone(HWND hwnd, DWORD timeoutMs) {
    return WaitFor([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }, timeoutMs);
}

std::wstring WindowText(HWND hwnd) {
    // Holds 1023 characters and the terminating zero; a longer text comes back cut, and would then
    // not equal a longer caption that is searched for.
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

namespace {

// Memory inside another process, freed with the object.
class RemoteBuffer {
public:
    // The process handle is borrowed: it must stay open until this object is destroyed, because
    // the destructor frees through it. A failed allocation leaves a null address, which callers
    // test before use.
    RemoteBuffer(HANDLE process, size_t size)
        : process_(process),
          address_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
    ~RemoteBuffer() {
        // MEM_RELEASE requires a size of 0 and frees the whole reservation.
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    // The address has meaning in the target process alone; here it is used for arithmetic and
    // handed to system calls, not dereferenced.
    char* Address() const { return static_cast<char*>(address_); }

private:
    HANDLE process_;
    void* address_;
};

// Counted in characters, terminating zero included, so the wide variants need twice the bytes of
// the narrow ones.
constexpr size_t TextCapacity = 1024;

// Sends `message` with an LVITEM or LVCOLUMN (A or W) placed in the target,
// whose text buffer follows it, and reads the text back.
template <typename Record, typename Char = std::remove_pointer_t<decltype(Record::pszText)>>
bool RemoteText(HWND list, HANDLE process, UINT message, WPARAM wParam, Record record,
                std::basic_string<Char>& text) {
    // One block holds the record and then its text. The record is copied byte for byte, so the
    // target must lay the structure out as this build does, pointer size included.
    RemoteBuffer buffer(process, sizeof(Record) + TextCapacity * sizeof(Char));
    if (!buffer.Address()) return false;
    // The list view follows this pointer inside its own process, so it must be the remote address.
    // `record` was passed by value, so the caller's copy keeps its own pointer.
    record.pszText = reinterpret_cast<Char*>(buffer.Address() + sizeof(Record));
    record.cchTextMax = int(TextCapacity);
    SIZE_T done = 0;
    if (!WriteProcessMemory(process, buffer.Address(), &record, sizeof record, &done)) return false;
    // The item text messages answer with a length, so 0 there can just mean an empty cell. For
    // LVM_GETCOLUMNA it means failure, for instance a column that does not exist.
    if (!SendMessageA(list, message, wParam, reinterpret_cast<LPARAM>(buffer.Address())) &&
        message == LVM_GETCOLUMNA)
        return false;
    Char chars[TextCapacity] = {};
    if (!ReadProcessMemory(process, buffer.Address() + sizeof(Record), chars, sizeof chars, &done))
        return false;
    // Guarantees an end to the string even if the target filled the whole buffer.
    chars[TextCapacity - 1] = 0;
    text = chars;
    return true;
}

// The text of one cell, read with `Item` (LVITEMA or LVITEMW).
template <typename Item, typename Text>
Text CellText(HWND list, DWORD pid, int row, int column, UINT message) {
    // These three rights are what VirtualAllocEx, ReadProcessMemory and WriteProcessMemory need. A
    // process that cannot be opened gives the same empty text as an empty cell.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return Text();
    Item item = {};
    // The column goes in the record, while the row goes as the message's wParam.
    item.iSubItem = column;
    Text text;
    RemoteText(list, process, message, row, item, text);
    CloseHandle(process);
    return text;
}

}  // namespace

// Reads the headings first, then the rows, and stops at the first failure. `out` then keeps what
// was read so far, with an empty text for the entry that failed, so it should be used only when
// the result is true.
bool ReadListView(HWND list, DWORD pid, int columns, ListViewContents& out) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    bool ok = true;
    out = {};
    for (int c = 0; c < columns && ok; ++c) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT;
        std::string text;
        ok = RemoteText(list, process, LVM_GETCOLUMNA, c, column, text);
        out.headings.push_back(text);
    }
    // The count is taken once; rows added while the reading goes on are not picked up.
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < count && ok; ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < columns && ok; ++c) {
            LVITEMA item = {};
            item.iSubItem = c;
            std::string text;
            ok = RemoteText(list, process, LVM_GETITEMTEXTA, r, item, text);
            row.push_back(text);
        }
        out.rows.push_back(row);
    }
    CloseHandle(process);
    return ok;
}

std::string ListCellText(HWND list, DWORD pid, int row, int column) {
    return CellText<LVITEMA, std::string>(list, pid, row, column, LVM_GETITEMTEXTA);
}

std::wstring ListCellWideText(HWND list, DWORD pid, int row, int column) {
    return CellText<LVITEMW, std::wstring>(list, pid, row, column, LVM_GETITEMTEXTW);
}

std::wstring ListHeadingWideText(HWND list, DWORD pid, int column) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return std::wstring();
    LVCOLUMNW record = {};
    // The mask tells the list view which fields to fill in; without LVCF_TEXT it would not write
    // the heading.
    record.mask = LVCF_TEXT;
    std::wstring text;
    RemoteText(list, process, LVM_GETCOLUMNW, column, record, text);
    CloseHandle(process);
    return text;
}

bool ListCellCenter(HWND list, DWORD pid, int row, int column, POINT& point) {
    RECT cell;
    if (!ListCellRect(list, pid, row, column, LVIR_BOUNDS, cell)) return false;
    // Integer halves: a cell from 100 to 181 gives 140. `point` is left untouched when the
    // rectangle cannot be read.
    point = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    return true;
}

bool ListCellRect(HWND list, DWORD pid, int row, int column, int part, RECT& rect) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    bool ok = false;
    {
        // The inner block makes the buffer's destructor run before CloseHandle below, while the
        // handle it frees through is still open.
        RemoteBuffer buffer(process, sizeof(RECT));
        RECT query = {};
        // LVM_GETSUBITEMRECT takes its input in the rectangle it later overwrites: `top` carries
        // the column and `left` the part wanted.
        query.top = column;
        query.left = part;
        SIZE_T done = 0;
        if (buffer.Address() && WriteProcessMemory(process, buffer.Address(), &query, sizeof query, &done) &&
            SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(buffer.Address())) &&
            ReadProcessMemory(process, buffer.Address(), &rect, sizeof rect, &done)) {
            // The answer is in the list's client coordinates. The rectangle is converted to screen
            // coordinates as two points, its top left and bottom right corners.
            MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
            ok = true;
        }
    }
    CloseHandle(process);
    return ok;
}

// Returns -1 when the process or its memory cannot be reached, which keeps a failure apart from a
// width of 0.
int ListStringWidth(HWND list, DWORD pid, const std::wstring& text) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return -1;
    int width = -1;
    {
        // Includes the terminating zero, where the list view stops reading: "abc" takes 4
        // characters, 8 bytes.
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        RemoteBuffer buffer(process, bytes);
        SIZE_T done = 0;
        if (buffer.Address() && WriteProcessMemory(process, buffer.Address(), text.c_str(), bytes, &done))
            width = int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(buffer.Address())));
    }
    CloseHandle(process);
    return width;
}

bool SendWithRect(HWND hwnd, DWORD pid, UINT message, WPARAM wParam, const RECT& rect) {
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return false;
    bool sent = false;
    {
        RemoteBuffer buffer(process, sizeof rect);
        SIZE_T done = 0;
        DWORD_PTR answer = 0;
        // True means that the window handled the message within 10 seconds; its answer is dropped.
        // A window that hangs ends the wait early, with false.
        sent = buffer.Address() && WriteProcessMemory(process, buffer.Address(), &rect, sizeof rect, &done) &&
               SendMessageTimeoutW(hwnd, message, wParam, reinterpret_cast<LPARAM>(buffer.Address()),
                                   SMTO_ABORTIFHUNG, 10000, &answer);
    }
    CloseHandle(process);
    return sent;
}

std::vector<int> ListRowsInState(HWND list, UINT state) {
    std::vector<int> rows;
    // Each search starts after the row given, so -1 includes row 0, and an answer of -1 ends the
    // loop. With rows 1 and 4 selected the answers are 1, 4, -1. Plain numbers are passed, so no
    // remote buffer is needed.
    for (int row = -1; (row = int(SendMessageW(list, LVM_GETNEXTITEM, row, state))) >= 0;) rows.push_back(row);
    return rows;
}

namespace {

DWORD lastClick = 0;   // when the last click was sent
// Says whether `lastClick` holds a time at all, so that the first click does not wait.
bool clickedBefore = false;

// A click within the double-click time of the last one would read as its
// second half: wait until the system's double-click time has passed.
void AwaitNewClick() {
    if (!clickedBefore) return;
    const DWORD doubleClickTime = GetDoubleClickTime();
    // The unsigned subtraction stays right when the tick count wraps round to 0. The extra second
    // leaves room for the condition itself to end the wait, not the time-out.
    WaitFor([&] { return GetTickCount() - lastClick > doubleClickTime; }, doubleClickTime + 1000);
}

// Even entries press and odd ones release, so 2 clicks become down, up, down, up. They carry no
// position: the click lands where the pointer already is, so MoveCursorTo comes first.
void SendButtons(DWORD down, DWORD up, int clicks) {
    std::vector<INPUT> inputs(size_t(clicks) * 2);
    for (size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dwFlags = i % 2 == 0 ? down : up;
    }
    // One call for the whole batch keeps other input from slipping in between the presses and
    // releases.
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    lastClick = GetTickCount();
    clickedBefore = true;
}

}  // namespace

bool MoveCursorTo(POINT point) {
    SetCursorPos(point.x, point.y);
    return WaitFor([&] {
        POINT now = {};
        return GetCursorPos(&now) && now.x == point.x && now.y == point.y;
    }, 2000);
}

void ClickAt(POINT point, bool right) {
    AwaitNewClick();
    MoveCursorTo(point);
    if (right) SendButtons(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1);
    else SendButtons(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1);
}

// Adds the widths of the columns before this one to the header's left edge, so the columns must be
// shown in index order. With the header at 300 and widths of 100 and 60, column 1 gives 300 + 100
// + 30 = 430.
POINT ColumnHeadingCenter(HWND list, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT headerRect = {};
    GetWindowRect(header, &headerRect);
    int left = 0;
    for (int c = 0; c < column; ++c) left += int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
    const int width = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
    return {headerRect.left + left + width / 2, (headerRect.top + headerRect.bottom) / 2};
}

void DoubleClickAt(POINT point) {
    // Keeps an earlier click from pairing with the first of these two; the two themselves are
    // queued together, well within the double-click time.
    AwaitNewClick();
    MoveCursorTo(point);
    SendButtons(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
}

// The system may refuse to change the foreground window. The wait then ends after 2 seconds
// without telling the caller.
void BringToFront(HWND hwnd) {
    SetForegroundWindow(hwnd);
    WaitFor([&] { return GetForegroundWindow() == hwnd; }, 2000);
}

void TurnWheel(int delta) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // The field is unsigned but read as signed: -120, one notch toward the user, is stored as
    // 0xFFFFFF88.
    input.mi.mouseData = static_cast<DWORD>(delta);
    SendInput(1, &input, sizeof input);
}

void PressKey(WORD virtualKey, bool withAlt) {
    std::vector<INPUT> inputs;
    auto key = [&](WORD vk, bool up) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    // Alt goes down before the key and up after it, so the key arrives as an Alt combination and
    // Alt is not left held.
    if (withAlt) key(VK_MENU, false);
    key(virtualKey, false);
    key(virtualKey, true);
    if (withAlt) key(VK_MENU, true);
    SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

void PressKeyWith(WORD modifier, WORD virtualKey) {
    INPUT inputs[4] = {};
    // The first two entries are presses and the last two releases: Ctrl with C gives Ctrl down, C
    // down, C up, Ctrl up.
    const WORD keys[4] = {modifier, virtualKey, virtualKey, modifier};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    SendInput(4, inputs, sizeof(INPUT));
}

std::wstring ClipboardText() {
    std::wstring text;
    // While another window holds the clipboard open this fails, and the result is empty as if
    // there were no text.
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Copied while locked. The handle belongs to the clipboard, so it is unlocked but not
            // freed.
            text = locked;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::wstring MessageBoxText(HWND box) {
    return WindowText(GetDlgItem(box, MessageBoxTextId));
}

// Tries the standard button ids in this order and returns the first that has the default style, or
// 0, which is none of these ids. The style is masked because the button's type shares the value
// with other flags.
int DefaultButton(HWND box) {
    for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        if (button && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return id;
    }
    return 0;
}

// Posts the notification a real button would send its parent. Posting returns before the box has
// acted, so the caller waits for it to go.
void ClickButton(HWND box, int id) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

namespace {

uint32_t Crc32(const unsigned char* data, size_t length, uint32_t crc = 0) {
    static uint32_t table[256];
    // Entry 1 is nonzero once the table is built, so it serves as the mark that the work is done;
    // entry 0 is 0 even then and could not.
    if (!table[1]) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    // Inverting on entry and again on return lets a result be passed back in as `crc` to continue
    // over further data.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, whatever the machine's own order: 258 becomes 0, 0, 1, 2.
void PutBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

// `kind` must have four characters. The length counts the data alone, while the checksum covers
// kind and data: 13 bytes of data make a chunk of 4 + 4 + 13 + 4 = 25 bytes.
void PutChunk(std::string& out, const char* kind, const std::string& data) {
    PutBigEndian(out, uint32_t(data.size()));
    std::string body = std::string(kind, 4) + data;
    out += body;
    PutBigEndian(out, Crc32(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
}

// A PNG with uncompressed deflate blocks: no compression library needed.
std::string EncodePng(int width, int height, const std::vector<unsigned char>& rgb) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, 0 for none. An image of 2 by 2 pixels thus gives 2
        // * (1 + 6) = 14 bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&rgb[size_t(y) * width * 3]), size_t(width) * 3);
    }
    std::string zlib = "\x78\x01";
    // The two running sums of Adler-32, taken over the raw bytes and not over the blocks built
    // from them; they close the zlib stream, `b` in the upper half.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, hence at most 65535 bytes. 70000 bytes become blocks of
    // 65535 and 4465.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        // The flag 1 marks the last block, where a decoder stops. The length follows, low byte
        // first, and then its complement: 4465 is written 71 11 8E EE in hexadecimal.
        zlib += char(pos + n >= raw.size() ? 1 : 0);
        zlib += char(n & 0xFF);
        zlib += char(n >> 8);
        zlib += char(~n & 0xFF);
        zlib += char((~n >> 8) & 0xFF);
        zlib.append(raw, pos, n);
        if (raw.empty()) break;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header, uint32_t(height));
    // The explicit length is needed because the literal contains zero bytes, at which a plain
    // string conversion would stop.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

}  // namespace

// Without an invalidate flag, parts that are already up to date are not drawn again.
void PaintNow(HWND hwnd) { RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }

// Copies from the screen and not from the window, so whatever covers the window is in the picture
// too. `width` and `height` are set even when the result is empty.
std::vector<unsigned char> ScreenPixels(HWND hwnd, int& width, int& height) {
    RECT rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (hwnd) GetWindowRect(hwnd, &rect);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return {};

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // first.
    SelectObject(memory, old);

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Four bytes a pixel keep the rows aligned without padding, so pixel (x, y) starts at (y *
    // width + x) * 4.
    std::vector<unsigned char> bgra(size_t(width) * height * 4);
    const int lines = GetDIBits(memory, bitmap, 0, height, bgra.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (lines != height) return {};
    return bgra;
}

bool SaveScreenshot(HWND hwnd, const std::wstring& path) {
    int width = 0, height = 0;
    const std::vector<unsigned char> bgra = ScreenPixels(hwnd, width, height);
    if (bgra.empty()) return false;

    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
        // Swaps blue and red and drops the fourth byte: 10, 20, 30, x becomes 30, 20, 10.
        rgb[i * 3] = bgra[i * 4 + 2];
        rgb[i * 3 + 1] = bgra[i * 4 + 1];
        rgb[i * 3 + 2] = bgra[i * 4];
    }
    const std::string png = EncodePng(width, height, rgb);
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (!out) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes the
    // buffer, so its result counts toward success.
    return std::fclose(out) == 0 && written;
}

// Falls back to the test executable's folder when the variable is unset or empty. A value of
// /tmp/shots becomes Z:\tmp\shots.
std::wstring ScreenshotFolder() {
    wchar_t unixPath[1024] = {};
    if (!GetEnvironmentVariableW(L"QUILLMERE_SCREENSHOTS", unixPath, 1024)) return ExecutableFolder();
    // A Unix path names drive Z: under Wine.
    std::wstring folder = unixPath[0] == L'/' ? L"Z:" + std::wstring(unixPath) : std::wstring(unixPath);
    for (wchar_t& c : folder)
        if (c == L'/') c = L'\\';
    // Creates the last level alone, so the parent must exist. The result is ignored because an
    // existing folder also makes the call fail.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

namespace {

// Deletes a folder and all it holds, entry by entry. Not the shell's file
// operation: given a tree with paths of MAX_PATH or more, Wine's deleted the
// contents of the working folder instead. Paths go with the \\?\ prefix so
// that deep ones are reached, and nothing outside `path` is ever named.
void RemoveTree(const std::wstring& path) {
    if (path.size() < 4) return;   // never a drive's root
    // The recursion passes paths that already have the prefix, so it is not added twice. The
    // prefix turns off path normalisation, so the path must be absolute and use backslashes.
    const std::wstring whole = path.compare(0, 4, L"\\\\?\\") == 0 ? path : L"\\\\?\\" + path;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((whole + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following these two would process the same folder again or climb into its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = whole + L"\\" + name;
            // A link to a folder is removed as a link, never followed.
            const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                                !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
            if (folder) {
                RemoveTree(child);
            } else {
                // DeleteFileW refuses a read-only file, so the attributes are reset first.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &entry));
        // Closed before the folder is removed, since an open search keeps a handle on it.
        FindClose(search);
    }
    // Works on an empty folder only, hence after the contents. For a path that does not exist it
    // fails without effect, which the TempFolder constructor relies on.
    RemoveDirectoryW(whole.c_str());
}

}  // namespace

TempFolder::TempFolder(const std::wstring& name) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    // The process id keeps test programs running side by side apart. Within one process the names
    // must differ: a second object with the same name would empty the first one's folder.
    path_ = std::wstring(base) + L"quillmere-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    // Clears what an earlier process with the same id may have left behind, so the folder starts
    // empty.
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::wstring ExecutableFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Cuts at the last separator and drops it: C:\out\tests.exe gives C:\out, so callers add their
    // own backslash.
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

}  // namespace gui
