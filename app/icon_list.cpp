// The list of icons: row k shows record k of the table. The list keeps no rows
// of its own (LVS_OWNERDATA): it asks for a row's texts and image when it
// draws it, so a refresh costs nothing for rows that did not change and a
// hundred thousand records are listed at once. The selection and the focus
// follow their records, by id, when rows come or go above them.
#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "trayicons/ansi_text.h"

#include <shellapi.h>

#include <cstring>

namespace {

struct Column {
    const char* heading;
    int width;
};
const Column Columns[] = {
    {"图标", 38}, {"标识", 70}, {"状态", 36}, {"应用程序路径", 239}, {"提示信息", 170},
};

const char* StateText(int32_t bShow) { return bShow ? "显示" : "隐藏"; }

}  // namespace

std::string CTestQuillmereDlg::IdentityText(const TrayIconState* slot) {
    // Signed decimal of the full address: 32 bits on the 32-bit build, 64 on the 64-bit one.
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(slot)));
}

void CTestQuillmereDlg::InsertListColumns() {
    for (int i = 0; i < int(sizeof Columns / sizeof Columns[0]); ++i)
        listCtrl.InsertColumn(i, Columns[i].heading, LVCFMT_LEFT, Columns[i].width);
    imageList.Create(16, 16, ILC_COLOR24, 16, 16);
    listCtrl.SetImageList(imageList.GetSafeHandle(), LVSIL_SMALL);
}

void CTestQuillmereDlg::RebuildList() {
    const size_t count = table.Count();
    size_t first = 0;   // the first row that shows another record than before
    while (first < count && first < rows_.size() && rows_[first].id == table[first].id) ++first;

    if (first == count && count == rows_.size()) {
        // The same records: redraw only the rows whose record changed.
        for (size_t row = 0; row < count; ++row) {
            if (rows_[row].revision == table[row].revision) continue;
            size_t last = row;
            while (last + 1 < count && rows_[last + 1].revision != table[last + 1].revision) ++last;
            listCtrl.RedrawItems(int(row), int(last));
            for (size_t r = row; r <= last; ++r) rows_[r].revision = table[r].revision;
            row = last;
        }
        return;
    }

    // Records came or went: remember what was selected and focused by record.
    std::vector<uint32_t> selected;
    for (int row : listCtrl.ItemsInState(LVNI_SELECTED)) {
        if (size_t(row) < rows_.size()) selected.push_back(rows_[size_t(row)].id);
    }
    const std::vector<int> focusedRows = listCtrl.ItemsInState(LVNI_FOCUSED);
    const uint32_t focused =
        !focusedRows.empty() && size_t(focusedRows[0]) < rows_.size() ? rows_[size_t(focusedRows[0])].id : 0;

    rows_.resize(count);
    for (size_t row = 0; row < count; ++row) rows_[row] = {table[row].id, table[row].revision};
    listCtrl.SetItemCount(int(count), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    if (!selected.empty() || focused != 0) {
        listCtrl.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (uint32_t id : selected) {
            const size_t row = table.IndexOfId(id);
            if (row < count) listCtrl.SetItemState(int(row), LVIS_SELECTED, LVIS_SELECTED);
        }
        const size_t row = table.IndexOfId(focused);
        if (focused != 0 && row < count) listCtrl.SetItemState(int(row), LVIS_FOCUSED, LVIS_FOCUSED);
    }
    if (first < count) listCtrl.RedrawItems(int(first), int(count - 1));
}

size_t CTestQuillmereDlg::RecordOfRow(int row) const {
    return row >= 0 && size_t(row) < table.Count() ? size_t(row) : table.Count();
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

std::string CTestQuillmereDlg::CellText(int row, int column) const {
    const size_t index = RecordOfRow(row);
    if (index >= table.Count()) return std::string();
    const TrayIconState& state = table[index];
    switch (column) {
        case 0: return std::to_string(row + 1);
        case 1: return IdentityText(table.SlotAddress(index));
        case 2: return StateText(state.bShow);
        case 3: return state.path;
        case 4: return state.tips;
        default: return std::string();
    }
}

void CTestQuillmereDlg::OnGetDisplayInfo(NMLVDISPINFOA* info, bool wide) {
    LVITEMA& item = info->item;
    if (item.mask & LVIF_IMAGE) {
        const size_t index = RecordOfRow(item.iItem);
        item.iImage = index < table.Count() ? ImageIndexOf(table[index].image) : -1;
    }
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    const std::string text = CellText(item.iItem, item.iSubItem);
    if (wide) {
        // The same structure with a UTF-16 buffer, asked for by a Unicode reader.
        auto* buffer = reinterpret_cast<wchar_t*>(item.pszText);
        const int written = MultiByteToWideChar(CP_ACP, 0, text.c_str(), int(text.size()), buffer, item.cchTextMax - 1);
        buffer[written > 0 ? written : 0] = L'\0';
        return;
    }
    const std::string cut = CutAnsiText(text, size_t(item.cchTextMax - 1));
    memcpy(item.pszText, cut.c_str(), cut.size() + 1);
}

void CTestQuillmereDlg::OnListDoubleClick(const NMITEMACTIVATE* activate) {
    const size_t index = RecordOfRow(activate->iItem);
    if (index >= table.Count()) return;
    ToggleRecord(index);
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
            const uint32_t id = state.id;
            if (MessageBoxA(GetSafeHwnd(), question.c_str(), "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
            // Refreshes ran while the question was open: find the record again.
            const size_t now = table.IndexOfId(id);
            if (now < table.Count()) table.Remove(now);
            RebuildList();
            return;
        }
        case ToggleAction::Hide:
        case ToggleAction::Show: {
            const bool hide = state.bShow != 0;
            const bool accepted = area.SetIconVisibility(state, hide ? IconCall::Delete : IconCall::Add);
            table.CommitToggle(index, accepted);
            RebuildList();
            if (!accepted) {
                AppMessageBox(hide ? "通知区域拒绝了隐藏这个图标，图标的状态没有改变。"
                                   : "通知区域拒绝了显示这个图标，图标的状态没有改变。",
                              MB_OK | MB_ICONWARNING);
            }
            return;
        }
    }
}
