// The full text of a list cell that is too narrow for it, shown in a tooltip
// laid over the cell when the mouse rests on it (as a label tip); and a tip
// on one column's heading, for what the heading alone cannot say. One tooltip
// window serves both: under Wine a second tooltip window of the list's keeps
// double-clicks on cells under a cell's tip from being taken as such.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

class CellTips {
public:
    // The text cell (row, column) shows.
    using CellText = std::function<std::wstring(int row, int column)>;

    CellTips() = default;
    ~CellTips() { Destroy(); }
    CellTips(const CellTips&) = delete;
    CellTips& operator=(const CellTips&) = delete;

    void Create(HWND list, CellText cellText);
    void Destroy();
    // The rows or the columns moved under the mouse: the tip goes, and the
    // cell under the mouse is looked at anew when it next moves. The tip
    // keeps neither its cell nor its text, so it cannot come back over a row
    // that is now another's.
    void Reset();
    // Shows `text` when the mouse rests on heading `column`; "" shows none.
    void SetHeadingTip(int column, const std::wstring& text);
    // The columns changed width: the heading's tip follows its heading.
    void PlaceHeadingTip();

private:
    static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    // The mouse is at `point` of the list: the tip follows the cell under it.
    void Follow(POINT point);
    bool IsCut(int row, int column, const std::wstring& text) const;
    // Lays the tip over its cell; false leaves the placing to the tooltip.
    bool PlaceOverCell();
    // Gives the tool `cell` and `text` ("" shows no tip).
    void SetTool(const RECT& cell, const std::wstring& text);

    HWND list_ = nullptr;
    HWND tip_ = nullptr;
    CellText cellText_;
    int row_ = -1;
    int column_ = -1;
    std::wstring text_;
    int headingColumn_ = -1;
    std::wstring headingText_;   // "" while there is no heading tip
};
