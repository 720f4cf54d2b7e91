// Drives real programs from a GUI test: finds their windows,
// reads their list views across the process boundary, sends keys, answers
// message boxes and takes screenshots.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace gui {

// The first visible top-level window of process `pid` with this class and
// caption (empty: any), waiting up to `timeoutMs`. Null on time-out.
HWND WaitForWindow(DWORD pid, const std::wstring& className, const std::wstring& caption,
                   DWORD timeoutMs);
// Waits until `hwnd` is gone or hidden; false on time-out.
bool WaitUntilGone(HWND hwnd, DWORD timeoutMs);
std::wstring WindowText(HWND hwnd);

// A list view of another process, read with the target's own buffers.
struct ListViewContents {
    std::vector<std::string> headings;             // bytes in the target's code page
    std::vector<std::vector<std::string>> rows;    // rows[r][column]
};
bool ReadListView(HWND list, DWORD pid, int columns, ListViewContents& out);

// The text of one cell of a list view of another process (bytes in its code page).
std::string ListCellText(HWND list, DWORD pid, int row, int column);
// The same in UTF-16, as a Unicode reader asks for it (LVM_GETITEMTEXTW).
std::wstring ListCellWideText(HWND list, DWORD pid, int row, int column);
// A column's heading in UTF-16 (LVM_GETCOLUMNW).
std::wstring ListHeadingWideText(HWND list, DWORD pid, int column);
// The screen point at the middle of a cell of a list view in another process.
bool ListCellCenter(HWND list, DWORD pid, int row, int column, POINT& point);
// The screen rectangle of a cell (LVIR_BOUNDS, LVIR_LABEL or LVIR_ICON part).
bool ListCellRect(HWND list, DWORD pid, int row, int column, int part, RECT& rect);
// Width in pixels of `text` in the list's font (LVM_GETSTRINGWIDTHW).
int ListStringWidth(HWND list, DWORD pid, const std::wstring& text);
// The rows in a state (LVNI_SELECTED, LVNI_FOCUSED) of a list view of another process.
std::vector<int> ListRowsInState(HWND list, UINT state);
// Sends `message` to a window of another process with lParam pointing at a
// copy of `rect` in that process (WM_DPICHANGED). False when it was not sent.
bool SendWithRect(HWND hwnd, DWORD pid, UINT message, WPARAM wParam, const RECT& rect);
// Moves the mouse pointer and waits until the system has it there.
bool MoveCursorTo(POINT point);
// Clicks go through the system's input queue and return once queued: the
// caller waits for what they do. A click waits first until the system's
// double-click time has passed since the last one, so that it never reads
// as the second half of a double click.
// Two left clicks at a screen point, read as a double click.
void DoubleClickAt(POINT point);
// One click of the left or right button at a screen point.
void ClickAt(POINT point, bool right = false);
// Turns the mouse wheel where the pointer is: negative toward the user.
void TurnWheel(int delta);
// The middle of a column's heading, in screen coordinates.
POINT ColumnHeadingCenter(HWND list, int column);

// Keyboard input through the system's input queue, to the foreground window;
// it returns once queued, and the caller waits for what the keys do.
void BringToFront(HWND hwnd);
void PressKey(WORD virtualKey, bool withAlt = false);
// A key pressed while `modifier` (VK_SHIFT, VK_CONTROL, VK_MENU) is held.
void PressKeyWith(WORD modifier, WORD virtualKey);

// The text on the clipboard (CF_UNICODETEXT), empty when there is none.
std::wstring ClipboardText();

// The system's id of a message box's text, which has no name of its own.
constexpr int MessageBoxTextId = 0xFFFF;

// The text of a message box and its buttons.
std::wstring MessageBoxText(HWND box);
int DefaultButton(HWND box);
void ClickButton(HWND box, int id);

// Makes a window of any process draw what it has pending, children too,
// before this returns: for a screenshot of what it shows now.
void PaintNow(HWND hwnd);
// The screen rectangle of `hwnd` (null: the whole screen) as it shows now,
// 4 bytes a pixel (blue, green, red, unused), top row first; empty when it
// could not be read.
std::vector<unsigned char> ScreenPixels(HWND hwnd, int& width, int& height);
// Saves the screen rectangle of `hwnd` (null: the whole screen) as a PNG file.
bool SaveScreenshot(HWND hwnd, const std::wstring& path);
// The folder the tests put their screenshots in ($QUILLMERE_SCREENSHOTS), created.
std::wstring ScreenshotFolder();

// Pumps nothing; just waits, in small steps, for `condition` to hold.
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(50);
    }
}

// A fresh empty folder under the temporary folder, removed with its contents
// when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& name);
    ~TempFolder();
    const std::wstring& Path() const { return path_; }
    std::wstring File(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// The folder of the running test executable (the build's output folders).
std::wstring ExecutableFolder();

}  // namespace gui
