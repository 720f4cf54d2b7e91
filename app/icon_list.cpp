// The list of icons: one row per record of the table, in table order. A row
// is bound to its record by the record's id (the row's item data), never by
// position, and draws its texts and image from the record when it is painted,
// so a refresh touches only the rows that came, went or changed.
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

// More changes than this in one refresh are drawn once, at the end.
constexpr size_t QuietChangeLimit = 64;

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
    const size_t changes = CountRowChanges();
    if (changes == 0) return;
    const bool many = changes > QuietChangeLimit;
    if (many) {
        listCtrl.SetRedraw(false);
        listCtrl.SetItemCountHint(int(table.Count()));
    }

    std::vector<RowBinding> bound;
    bound.reserve(table.Count());
    size_t r = 0;
    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        while (r < rows_.size() && rows_[r].id < state.id) {
            listCtrl.DeleteItem(int(bound.size()));   // its record is gone
            ++r;
        }
        const int row = int(bound.size());
        if (r < rows_.size() && rows_[r].id == state.id) {
            if (rows_[r].revision != state.revision && !many) listCtrl.RedrawItems(row, row);
            ++r;
        } else {
            listCtrl.InsertCallbackItem(row, LPARAM(state.id));
        }
        bound.push_back({state.id, state.revision});
    }
    for (; r < rows_.size(); ++r) listCtrl.DeleteItem(int(bound.size()));
    rows_.swap(bound);
    if (many) listCtrl.SetRedraw(true);
}

// Rows and records are both in table order, and ids grow in that order: one
// walk over both finds the rows to delete, redraw and insert.
size_t CTestQuillmereDlg::CountRowChanges() const {
    size_t changes = 0, r = 0;
    for (size_t i = 0; i < table.Count(); ++i) {
        for (; r < rows_.size() && rows_[r].id < table[i].id; ++r) ++changes;
        if (r < rows_.size() && rows_[r].id == table[i].id) {
            if (rows_[r].revision != table[i].revision) ++changes;
            ++r;
        } else {
            ++changes;
        }
    }
    return changes + (rows_.size() - r);
}

size_t CTestQuillmereDlg::RecordOfRow(int row) const {
    if (row < 0 || size_t(row) >= rows_.size()) return table.Count();
    return table.IndexOfId(rows_[size_t(row)].id);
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
