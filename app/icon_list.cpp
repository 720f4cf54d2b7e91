// The list of icons: one row per record of the table, in the order the user
// chose (ListOrder). The list keeps no rows of its own (LVS_OWNERDATA): it
// asks for a row's texts and image when it draws it, so a refresh costs
// nothing for rows that did not change and a hundred thousand records are
// listed at once. The selection, the focus and the top row follow their
// records, by id, when rows come, go or move.
#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "platform/ui_dpi.h"
#include "trayicons/ansi_text.h"
#include "trayicons/list_text.h"
#include "trayicons/wide_tooltip.h"

#include <shellapi.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

// A hide or show that waited this long behind other work for the shell is not
// made: the shell was not answering when the user asked.
constexpr auto LateToggle = std::chrono::milliseconds(1000);
// How long the shell gets to show that it answers before a hide or show.
constexpr unsigned ShellProbeMs = 1000;

// Why a hide or show left the icon as it was.
const char* ToggleFailureText(bool hide, bool notAnswering) {
    if (notAnswering) {
        return hide ? "通知区域没有响应，现在无法隐藏这个图标，图标的状态没有改变。"
                    : "通知区域没有响应，现在无法显示这个图标，图标的状态没有改变。";
    }
    return hide ? "通知区域拒绝了隐藏这个图标，图标的状态没有改变。"
                : "通知区域拒绝了显示这个图标，图标的状态没有改变。";
}

// Images kept beyond those the records use before the unused ones are dropped.
constexpr size_t SpareImages = 64;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::wstring Wide(const std::string& ansi) { return Wide(WidenAnsiText(ansi)); }

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &ansi[0], size, nullptr, nullptr);
    return ansi;
}

}  // namespace

const char* CTestQuillmereDlg::StateText(int32_t bShow) { return bShow ? "显示" : "隐藏"; }

const char* CTestQuillmereDlg::PlaceText(IconPlace place) {
    switch (place) {
        case IconPlace::Taskbar: return "任务栏";
        case IconPlace::Overflow: return "溢出区";
        default: return "";
    }
}

std::string CTestQuillmereDlg::IdentityText(const TrayIconState* slot) {
    // Signed decimal of the full address: 32 bits on the 32-bit build, 64 on the 64-bit one.
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(slot)));
}

void CTestQuillmereDlg::RebuildList() {
    const size_t count = table.Count();
    auto shownOf = [&](size_t index) { return Shown{table.RunState(index).id, table.RunState(index).revision}; };
    auto same = [](const Shown& a, const Shown& b) { return a.id == b.id && a.revision == b.revision; };

    // A quiet refresh ends here: the same records, none changed, same slots.
    bool changed = orderChanged_ || count != records_.size() || (count && table.SlotAddress(0) != slots_);
    for (size_t i = 0; !changed && i < count; ++i) changed = !same(records_[i], shownOf(i));
    if (!changed) return;

    // Where the selection, the focus and the top row were, by record.
    auto idOfRow = [&](int row) { return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)].id : 0u; };
    const std::vector<int> selectedRows = listCtrl.ItemsInState(LVNI_SELECTED);
    const std::vector<int> focusedRows = listCtrl.ItemsInState(LVNI_FOCUSED);
    const int oldSelected = selectedRows.empty() ? -1 : selectedRows[0];
    const int oldFocused = focusedRows.empty() ? -1 : focusedRows[0];
    const uint32_t selected = idOfRow(oldSelected);
    const uint32_t focused = idOfRow(oldFocused);
    const uint32_t top = orderChanged_ ? 0 : idOfRow(listCtrl.GetTopIndex());
    const bool slotsMoved = count && table.SlotAddress(0) != slots_;

    // From here on the rows answer for the new order, even if the list asks
    // for one while it is being told.
    order_.Arrange(table);
    records_.resize(count);
    for (size_t i = 0; i < count; ++i) records_[i] = shownOf(i);
    const std::vector<Shown> before = std::move(rows_);
    rows_.assign(count, Shown{});
    for (size_t row = 0; row < count; ++row) rows_[row] = shownOf(order_.RecordOfRow(row));
    auto rowOfId = [&](uint32_t id) {
        const size_t index = id ? table.IndexOfId(id) : count;
        return index < count ? int(order_.RowOfRecord(index)) : -1;
    };

    if (count != before.size()) listCtrl.SetItemCount(int(count), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    // The row numbers or the slots' addresses may need another digit.
    if (count != before.size() || slotsMoved) MeasureColumns();
    const int newSelected = rowOfId(selected), newFocused = rowOfId(focused);
    if (newSelected != oldSelected || newFocused != oldFocused) {
        listCtrl.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (newSelected >= 0) listCtrl.SetItemState(newSelected, LVIS_SELECTED, LVIS_SELECTED);
        if (newFocused >= 0) listCtrl.SetItemState(newFocused, LVIS_FOCUSED, LVIS_FOCUSED);
    }
    if (orderChanged_) {
        // A new sort shows the selected row, or the first.
        listCtrl.EnsureVisible(newSelected >= 0 ? newSelected : 0);
    } else if (const int topRow = rowOfId(top); topRow >= 0) {
        listCtrl.ScrollRows(topRow - listCtrl.GetTopIndex());
    }

    // Redraw the rows that show another record, or a changed one, or one
    // whose slot (the identity column) moved.
    for (size_t row = 0; row < count; ++row) {
        auto stale = [&](size_t r) { return slotsMoved || r >= before.size() || !same(before[r], rows_[r]); };
        if (!stale(row)) continue;
        size_t last = row;
        while (last + 1 < count && stale(last + 1)) ++last;
        listCtrl.RedrawItems(int(row), int(last));
        row = last;
    }
    slots_ = count ? table.SlotAddress(0) : nullptr;
    orderChanged_ = false;
    cellTips_.Reset();

    if (imageIndexes_.size() > 2 * count + SpareImages) {
        // Owners that change their icon often leave images no record uses.
        ForgetImages();
        InvalidateRect(listCtrl.GetSafeHwnd(), nullptr, FALSE);
    }
    FitColumns();   // a vertical scroll bar may have come or gone
}

size_t CTestQuillmereDlg::RecordOfRow(int row) const {
    if (row < 0 || size_t(row) >= rows_.size()) return table.Count();
    // Between a refresh of the table and the rebuild, an order made for the
    // table before may name a record that is gone.
    const size_t index = order_.RecordOfRow(size_t(row));
    return index < table.Count() ? index : table.Count();
}

size_t CTestQuillmereDlg::SelectedRecord() const {
    const std::vector<int> selected = listCtrl.ItemsInState(LVNI_SELECTED);
    return selected.empty() ? table.Count() : RecordOfRow(selected[0]);
}

int CTestQuillmereDlg::ImageIndexOf(uint32_t icon) {
    const auto known = imageIndexes_.find(icon);
    if (known != imageIndexes_.end()) return known->second;
    int index = imageList.AddIcon(reinterpret_cast<HICON>(WidenHandle(icon)));
    // An icon the list refuses (a handle that no longer works) gets a placeholder.
    if (index < 0) index = imageList.AddIcon(placeholderIcon_);
    imageIndexes_.emplace(icon, index);
    return index;
}

void CTestQuillmereDlg::ForgetImages() {
    imageList.RemoveAll();
    imageIndexes_.clear();
}

std::wstring CTestQuillmereDlg::CellText(int row, int column) const {
    const size_t index = RecordOfRow(row);
    if (index >= table.Count()) return std::wstring();
    const TrayIconState& state = table[index];
    switch (column) {
        case ColumnIcon: return std::to_wstring(row + 1);
        case ColumnIdentity: return Wide(IdentityText(table.SlotAddress(index)));
        case ColumnState: return Wide(StateText(state.bShow));
        case ColumnPlace: return Wide(PlaceText(table.RunState(index).place));
        // The record keeps its text; the cell reads as one line.
        case ColumnPath: return Wide(OneLineText(state.path));
        // The tooltip as its owner gave it, characters outside the ANSI code page too.
        case ColumnTips: return Wide(OneLineText(WideTooltip(state, table.RunState(index))));
        default: return std::wstring();
    }
}

std::string CTestQuillmereDlg::PathForCell(const std::string& path) const {
    const int room = listCtrl.GetColumnWidth(ColumnPath) - 2 * ui::ScaleToDpi(ui::CellTextMargin, dpi_);
    return ElidePathMiddle(path, room, [this](const std::string& text) { return listCtrl.GetStringWidth(text); });
}

void CTestQuillmereDlg::OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide) {
    LVITEMA& item = info->item;
    if (item.mask & LVIF_IMAGE) {
        const size_t index = RecordOfRow(item.iItem);
        item.iImage = index < table.Count() ? ImageIndexOf(table.RunState(index).image) : -1;
    }
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    std::wstring text = CellText(item.iItem, item.iSubItem);
    // Readers of the list get the whole path; only the drawing is shortened.
    if (listPainting_ && item.iSubItem == ColumnPath) text = Wide(PathForCell(Narrow(text)));
    if (wide) {
        // The list asks in UTF-16 (see InsertListColumns): the same structure with a UTF-16 buffer.
        const std::u16string cut = CutWideText(std::u16string(text.begin(), text.end()), size_t(item.cchTextMax - 1));
        memcpy(item.pszText, cut.c_str(), (cut.size() + 1) * sizeof(char16_t));
        return;
    }
    const std::string cut = CutAnsiText(Narrow(text), size_t(item.cchTextMax - 1));
    memcpy(item.pszText, cut.c_str(), cut.size() + 1);
}

void CTestQuillmereDlg::OnListDoubleClick(const NMITEMACTIVATE* activate) {
    const size_t index = RecordOfRow(activate->iItem);
    if (index >= table.Count()) return;
    ToggleRecord(index);
}

void CTestQuillmereDlg::OnColumnClick(int column) {
    if (column < 0 || column >= ColumnCount) return;
    order_.ClickColumn(column);
    orderChanged_ = true;
    ShowSortArrow();
    MeasureColumns();   // the sorting column's heading has an arrow to fit
    RebuildList();
}

void CTestQuillmereDlg::ToggleRecord(size_t index) {
    // Fresh owners: a program may have come or gone since the last refresh.
    table.UpdateOwners(area.OwnersOf({table[index].hWnd}));
    const TrayIconState& state = table[index];
    switch (table.DecideToggle(index)) {
        case ToggleAction::Refuse:
            AppMessageBox("本程序不对" + state.path + "进程的图标进行操作！", MB_OK | MB_ICONWARNING);
            return;
        case ToggleAction::AskToForget: {
            const std::string question = state.path +
                                         " 没有在运行，这个被隐藏的图标现在无法显示。\r\n\r\n是否忘记这个图标？";
            const uint32_t id = table.RunState(index).id;
            if (MessageBoxA(GetSafeHwnd(), question.c_str(), "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
            // Refreshes ran while the question was open: find the record again.
            const size_t now = table.IndexOfId(id);
            if (now < table.Count()) table.Remove(now);
            RebuildList();
            SaveIfChanged();
            return;
        }
        case ToggleAction::Hide:
        case ToggleAction::Show: {
            const bool hide = state.bShow != 0;
            if (toggling_) return;   // one at a time: the shell answers the first in a moment
            if (ShellNotAnswering()) {
                // Never queued: a hide or show the shell made much later
                // would come unasked.
                AppMessageBox(ToggleFailureText(hide, true), MB_OK | MB_ICONWARNING);
                return;
            }
            toggling_ = true;
            auto result = std::make_shared<ToggleResult>(ToggleResult::NotAnswering);
            std::shared_ptr<NotificationArea> shell = shellArea_;
            const IconCall::Action action = hide ? IconCall::Delete : IconCall::Add;
            shellWorker_.Post(
                [result, shell, call = table.IconCallFor(index, action)](ShellWorker::Clock::duration queued) {
                    // Asked for while the shell was busy with the work before:
                    // made only if the shell still answers now.
                    if (queued >= LateToggle || !shell->ShellAnswers(ShellProbeMs)) return;
                    *result = shell->SetIconVisibility(call) ? ToggleResult::Accepted : ToggleResult::Refused;
                },
                [this, result, hide, id = table.RunState(index).id] { FinishToggle(id, hide, *result); });
            return;
        }
    }
}

void CTestQuillmereDlg::FinishToggle(uint32_t recordId, bool hide, ToggleResult result) {
    toggling_ = false;
    const size_t index = table.IndexOfId(recordId);
    table.CommitToggle(index, result == ToggleResult::Accepted);
    RebuildList();
    SaveIfChanged();
    if (result != ToggleResult::Accepted)
        AppMessageBox(ToggleFailureText(hide, result == ToggleResult::NotAnswering), MB_OK | MB_ICONWARNING);
}
