/*
 * Turns method calls into list-view messages and image list calls. ImageList owns its handle and
 * destroys it, whereas ListView borrows a window handle and keeps nothing else, so rows, widths
 * and selection live in the control and are asked for afresh. Headings go through the W messages
 * and row texts through the A ones, which leaves the conversion from the ANSI code page to the
 * control.
 */
#include "platform/ui_list_view.h"

#include <vector>

namespace ui {

// The old list goes first, so calling Create again does not leak it; a handle taken earlier from
// GetSafeHandle is dead afterwards.
bool ImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    DeleteImageList();
    handle_ = ImageList_Create(cx, cy, flags, initial, grow);
    return handle_ != nullptr;
}

void ImageList::DeleteImageList() {
    if (handle_) ImageList_Destroy(handle_);
    handle_ = nullptr;
}

// Index -1 makes ImageList_ReplaceIcon append instead of replacing an image. The list keeps a
// copy, so the icon stays the caller's to destroy.
int ImageList::AddIcon(HICON icon) { return handle_ ? ImageList_ReplaceIcon(handle_, -1, icon) : -1; }

void ImageList::RemoveAll() {
    if (handle_) ImageList_Remove(handle_, -1);
}

// ImageList_SetIconSize also removes all images, so indexes from AddIcon end here and the icons
// have to be added again.
void ImageList::SetIconSize(int cx, int cy) {
    if (handle_) ImageList_SetIconSize(handle_, cx, cy);
}

int ImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

void ListView::SetExtendedStyle(DWORD mask, DWORD style) {
    SendMessageA(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style);
}

int ListView::InsertColumn(int column, const std::wstring& heading, int format, int width) {
    LVCOLUMNW col = {};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = format;
    col.cx = width;
    col.pszText = const_cast<wchar_t*>(heading.c_str());
    // Ties the column to the subitem of the same number: SetItemText with subItem 2 fills the
    // column inserted as 2.
    col.iSubItem = column;
    return int(SendMessageW(hwnd_, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&col)));
}

void ListView::SetColumnHeading(int column, const std::wstring& heading) {
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT;
    col.pszText = const_cast<wchar_t*>(heading.c_str());
    SendMessageW(hwnd_, LVM_SETCOLUMNW, column, reinterpret_cast<LPARAM>(&col));
}

int ListView::InsertItem(UINT mask, int item, const std::string& text, UINT state, UINT stateMask,
                         int image, LPARAM param) {
    LVITEMA row = {};
    // The control reads only the fields `mask` names: without LVIF_IMAGE, for example, `image` is
    // ignored.
    row.mask = mask;
    row.iItem = item;
    row.pszText = const_cast<char*>(text.c_str());
    row.state = state;
    row.stateMask = stateMask;
    row.iImage = image;
    row.lParam = param;
    return int(SendMessageA(hwnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row)));
}

bool ListView::SetItemText(int item, int subItem, const std::string& text) {
    LVITEMA row = {};
    row.iSubItem = subItem;
    row.pszText = const_cast<char*>(text.c_str());
    return SendMessageA(hwnd_, LVM_SETITEMTEXTA, item, reinterpret_cast<LPARAM>(&row)) != 0;
}

std::string ListView::GetItemText(int item, int subItem) const {
    // The control copies at most the buffer's size; grow until the text fits.
    std::vector<char> buffer(256);
    for (;;) {
        LVITEMA row = {};
        row.iSubItem = subItem;
        row.pszText = buffer.data();
        row.cchTextMax = int(buffer.size());
        const int length = int(SendMessageA(hwnd_, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&row)));
        // A length of size - 1 may be a cut text, so it counts as full: 255 characters in the
        // first buffer of 256 lead to another try with 1024. Growth stops at 1 MiB, and what fits
        // there is returned.
        if (length < int(buffer.size()) - 1 || buffer.size() >= (1u << 20)) return std::string(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

int ListView::GetItemCount() const { return int(SendMessageA(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }

bool ListView::DeleteItem(int item) { return SendMessageA(hwnd_, LVM_DELETEITEM, item, 0) != 0; }

void ListView::SetItemCount(int count, DWORD flags) { SendMessageA(hwnd_, LVM_SETITEMCOUNT, count, flags); }

std::vector<int> ListView::ItemsInState(UINT state) const {
    std::vector<int> items;
    // The search starts after the row given, so -1 begins at row 0, and each hit is the start of
    // the next search.
    for (int item = -1; (item = int(SendMessageA(hwnd_, LVM_GETNEXTITEM, item, state))) >= 0;) {
        items.push_back(item);
        // Only one row can have the focus, so there is no second one to look for.
        if (state == LVNI_FOCUSED) break;
    }
    return items;
}

void ListView::SetItemState(int item, UINT state, UINT mask) {
    LVITEMA row = {};
    row.state = state;
    row.stateMask = mask;
    SendMessageA(hwnd_, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&row));
}

void ListView::RedrawItems(int first, int last) {
    // Only rows on screen need drawing; some controls walk every row asked for.
    const int top = int(SendMessageA(hwnd_, LVM_GETTOPINDEX, 0, 0));
    // The count per page covers whole rows, so this is the row cut off at the lower edge: top 10
    // with 20 per page gives rows 10 to 30.
    const int bottom = top + int(SendMessageA(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
    if (first < top) first = top;
    if (last > bottom) last = bottom;
    // Nothing is sent when the range lies wholly off screen: rows 0 to 5 with top 10 have become
    // 10 to 5.
    if (first <= last) SendMessageA(hwnd_, LVM_REDRAWITEMS, first, last);
}

HIMAGELIST ListView::SetImageList(HIMAGELIST images, int which) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessageA(hwnd_, LVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(images)));
}

void ListView::MoveWindow(int x, int y, int width, int height, bool repaint) {
    ::MoveWindow(hwnd_, x, y, width, height, repaint);
}

int ListView::GetColumnWidth(int column) const {
    return int(SendMessageA(hwnd_, LVM_GETCOLUMNWIDTH, column, 0));
}

void ListView::SetColumnWidth(int column, int width) {
    SendMessageA(hwnd_, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(width, 0));
}

int ListView::GetStringWidth(const std::string& text) const {
    return int(SendMessageA(hwnd_, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int ListView::GetStringWidth(const std::wstring& text) const {
    return int(SendMessageW(hwnd_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

bool ListView::SubItemHitTest(POINT point, int& item, int& subItem) const {
    LVHITTESTINFO hit = {};
    hit.pt = point;
    SendMessageA(hwnd_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    item = hit.iItem;
    subItem = hit.iSubItem;
    return hit.iItem >= 0 && (hit.flags & LVHT_ONITEM) != 0;
}

RECT ListView::GetSubItemRect(int item, int subItem, int part) const {
    RECT rect = {};
    // The message reads its input from the rectangle it fills: the column in top, the wanted part
    // in left.
    rect.top = subItem;
    rect.left = part;
    if (!SendMessageA(hwnd_, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&rect))) rect = RECT{};
    return rect;
}

void ListView::EnsureVisible(int item) { SendMessageA(hwnd_, LVM_ENSUREVISIBLE, item, FALSE); }

int ListView::GetTopIndex() const { return int(SendMessageA(hwnd_, LVM_GETTOPINDEX, 0, 0)); }

int ListView::GetCountPerPage() const { return int(SendMessageA(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)); }

void ListView::ScrollRows(int rows) {
    if (rows == 0) return;
    RECT row = {};
    row.left = LVIR_BOUNDS;
    // An empty list has no top row to measure, so nothing scrolls. Three rows of 17 pixels make a
    // scroll of 51, and -2 rows one of -34.
    if (!SendMessageA(hwnd_, LVM_GETITEMRECT, GetTopIndex(), reinterpret_cast<LPARAM>(&row))) return;
    // In report view the control scrolls by the pixels of whole rows.
    SendMessageA(hwnd_, LVM_SCROLL, 0, rows * (row.bottom - row.top));
}

HWND ListView::GetHeader() const { return reinterpret_cast<HWND>(SendMessageA(hwnd_, LVM_GETHEADER, 0, 0)); }

}  // namespace ui
