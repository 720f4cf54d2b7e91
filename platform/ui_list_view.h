// Thin wrappers over the list-view control and image lists: the program's own
// texts (headings) in UTF-16, the records' texts in the ANSI code page they
// are kept in.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace ui {

// Room a report list keeps between a cell's edges and its text, at 96 DPI.
constexpr int CellTextMargin = 6;

class ImageList {
public:
    ImageList() = default;
    ~ImageList() { DeleteImageList(); }
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    bool Create(int cx, int cy, UINT flags, int initial, int grow);
    void DeleteImageList();
    // Appends an icon; returns its index, or -1 when the list refuses it.
    int AddIcon(HICON icon);
    // Drops every image; with cx and cy, the images to come have that size.
    void RemoveAll();
    void SetIconSize(int cx, int cy);
    int Count() const;
    HIMAGELIST GetSafeHandle() const { return handle_; }

private:
    HIMAGELIST handle_ = nullptr;
};

class ListView {
public:
    explicit ListView(HWND hwnd = nullptr) : hwnd_(hwnd) {}
    void Attach(HWND hwnd) { hwnd_ = hwnd; }
    HWND GetSafeHwnd() const { return hwnd_; }

    void SetExtendedStyle(DWORD mask, DWORD style);
    int InsertColumn(int column, const std::wstring& heading, int format, int width);
    void SetColumnHeading(int column, const std::wstring& heading);
    // Inserts a row with its column 0 text and image; returns its index or -1.
    int InsertItem(UINT mask, int item, const std::string& text, UINT state, UINT stateMask,
                   int image, LPARAM param);
    bool SetItemText(int item, int subItem, const std::string& text);
    std::string GetItemText(int item, int subItem) const;
    int GetItemCount() const;
    bool DeleteItem(int item);
    // Room for `count` rows, made at once before many inserts; for a list
    // whose owner keeps the rows (LVS_OWNERDATA) the number of rows, with
    // LVSICF_* flags.
    void SetItemCount(int count, DWORD flags = 0);
    // Rows in the given state (LVNI_SELECTED, LVNI_FOCUSED), in row order.
    std::vector<int> ItemsInState(UINT state) const;
    // Sets the state bits of `mask` on row `item` (-1: every row).
    void SetItemState(int item, UINT state, UINT mask);
    // Asks the control to draw rows first..last again, as far as they are on screen.
    void RedrawItems(int first, int last);

    HIMAGELIST SetImageList(HIMAGELIST images, int which);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);

    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    // Width in pixels of `text` in the list's font.
    int GetStringWidth(const std::string& text) const;
    int GetStringWidth(const std::wstring& text) const;
    // The row and column under a point of the list's client area; false when
    // it is on no row.
    bool SubItemHitTest(POINT point, int& item, int& subItem) const;
    // The cell's rectangle in the list's client area (LVIR_BOUNDS or LVIR_LABEL).
    RECT GetSubItemRect(int item, int subItem, int part) const;
    void EnsureVisible(int item);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    // Scrolls by whole rows (negative: up).
    void ScrollRows(int rows);
    HWND GetHeader() const;

private:
    HWND hwnd_ = nullptr;
};

}  // namespace ui
