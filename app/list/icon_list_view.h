// The list of icons: one row per record of the table, in the order the user
// chose by clicking a heading. The list keeps no rows of its own
// (LVS_OWNERDATA): it asks for a row's texts and image when it draws it, so a
// refresh costs nothing for rows that did not change and a hundred thousand
// records are listed at once. The selection, the focus and the top row follow
// their records, by id, when rows come, go or move.
//
// It owns the list control's setup, the image list and the images drawn so
// far, the columns, the sort and its arrow, the tips over cut cells, and the
// sizes that follow the DPI. The window tells it when the table changed.
#pragma once

#include "app/list/cell_tips.h"
#include "app/list/list_columns.h"
#include "platform/ui_list_view.h"
#include "trayicons/list/list_order.h"
#include "trayicons/list/shown_rows.h"

#include <windows.h>

#include <string>
#include <unordered_map>

class TrayIconStateTable;

class IconListView {
public:
    explicit IconListView(const TrayIconStateTable& table);
    IconListView(const IconListView&) = delete;
    IconListView& operator=(const IconListView&) = delete;

    // Binds the dialog's list control.
    void Attach(HWND list) { listCtrl.Attach(list); }
    // Sets the list up at the window's DPI: columns, images, tips.
    void Create(UINT dpi);
    // The list's window is going: the tips go with it, and the image list,
    // which is ours to destroy, leaves it first.
    void Destroy();
    HWND Window() const { return listCtrl.GetSafeHwnd(); }

    // Brings the rows in line with the table: sets the number of rows when
    // records came or went, keeps the selection, the focus and the top row on
    // their records, and redraws only rows that show something else.
    void RebuildList();
    // Index of the record shown in `row`, or the table's count when none.
    size_t RecordOfRow(int row) const;
    // The record of the selected row, or the table's count when none is selected.
    size_t SelectedRecord() const;
    // The row a row menu is for: the one under `screen`, or the selected one
    // `fromKeyboard`, when the menu then opens under its first cell. -1: none.
    int RowForMenu(POINT& screen, bool fromKeyboard);

    // Moves the list to `area` of the dialog; the columns share its width.
    void Place(const RECT& area);
    // The window shows at `dpi` now, and the list has the font for it.
    void SetDpi(UINT dpi);
    // What the tips column's heading says when the mouse rests on it ("": nothing).
    void SetTipsHeadingTip(const std::wstring& text);
    // The texts are in another language now: headings, column widths and
    // every row say it anew.
    void RetellTexts();

    // The list's and its header's notices but double-clicks, which are the
    // window's to act on. True when taken, with the answer in `result`.
    bool OnNotify(const NMHDR& notice, LPARAM lParam, LRESULT& result);
    // The user let go of a column divider (ColumnsResizedMessage).
    void OnColumnsResized();

private:
    void OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide);
    void OnColumnClick(int column);
    std::wstring CellText(int row, int column) const;
    // Row `row`'s path as its cell can show it: folders between its start
    // and the file name give way first.
    std::wstring PathForCell(int row) const;
    int ImageIndexOf(uint32_t icon);
    // Drops the images drawn so far: their size changed, or too many are unused.
    void ForgetImages();
    // The columns' least widths follow the rows' numbers and the slots' addresses.
    void MeasureColumns();
    void FitColumns();

    const TrayIconStateTable& table_;
    ui::ListView listCtrl;
    ui::ImageList imageList;
    // Image list index of each icon handle drawn so far.
    std::unordered_map<uint32_t, int> imageIndexes_;
    // Stands for a record whose icon the image list refused.
    HICON placeholderIcon_;
    ListOrder order_;
    bool orderChanged_ = false;   // the sort changed since the last rebuild
    ShownRows shownRows_;
    ListColumns columns_;
    CellTips cellTips_;   // and the tips column's heading, where the shell gives only first tooltips
    UINT dpi_ = 96;
    bool listPainting_ = false;   // the list is drawing its rows
};
