// The list of icons: row k shows record k of the table. Rows are paired with
// records by the address of the record's slot, printed in column 1.
#include "app/main_dialog.h"

#include "app/quillmere_app.h"
#include "platform/text_services.h"
#include "trayicons/ansi_text.h"

#include <shellapi.h>

#include <cstdlib>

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
}

void CTestQuillmereDlg::RebuildList() {
    // The control lets go of the old image list before it is destroyed.
    listCtrl.SetImageList(nullptr, LVSIL_SMALL);
    imageList.Create(16, 16, ILC_COLOR24, 16, 16);
    listCtrl.SetImageList(imageList.GetSafeHandle(), LVSIL_SMALL);
    DeleteStaleRows();

    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        // Row k must keep image k: an icon the list refuses (a stale handle
        // from an earlier run) gets a placeholder image in its place.
        if (imageList.AddIcon(reinterpret_cast<HICON>(WidenHandle(state.hIcon))) < 0)
            imageList.AddIcon(placeholderIcon_);

        const TrayIconState* slot = table.SlotAddress(i);
        int row = FindRowByIdentity(slot);
        if (row == -1) {
            row = listCtrl.InsertItem(LVIF_TEXT | LVIF_IMAGE, int(i), std::to_string(i + 1), 0, 0, int(i), 0);
            listCtrl.SetItemText(row, 1, IdentityText(slot));
        }
        listCtrl.SetItemText(row, 2, StateText(state.bShow));
        listCtrl.SetItemText(row, 3, state.path);
        listCtrl.SetItemText(row, 4, state.tips);
    }
}

void CTestQuillmereDlg::DeleteStaleRows() {
    int rows = listCtrl.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        const long long identity = std::strtoll(listCtrl.GetItemText(r, 1).c_str(), nullptr, 10);
        bool found = false;
        for (size_t i = 0; i < table.Count() && !found; ++i)
            found = identity == static_cast<long long>(reinterpret_cast<intptr_t>(table.SlotAddress(i)));
        if (!found) {
            listCtrl.DeleteItem(r);
            --r;
            --rows;
        }
    }
}

int CTestQuillmereDlg::FindRowByIdentity(const TrayIconState* slot) const {
    const long long identity = static_cast<long long>(reinterpret_cast<intptr_t>(slot));
    for (int r = 0; r < listCtrl.GetItemCount(); ++r) {
        if (std::strtoll(listCtrl.GetItemText(r, 1).c_str(), nullptr, 10) == identity) return r;
    }
    return -1;
}

void CTestQuillmereDlg::OnListDoubleClick(const NMITEMACTIVATE* activate) {
    const int row = activate->iItem;
    if (row < 0 || size_t(row) >= table.Count()) return;
    TrayIconState& state = table[size_t(row)];

    const std::string lowered = textsvc::LowerCaseAnsi(state.path);
    if (ContainsAnsiText(lowered, "explorer") || ContainsAnsiText(lowered, "testquillmere")) {
        AppMessageBox("本程序不对" + listCtrl.GetItemText(row, 3) + "进程的图标进行操作！", MB_OK | MB_ICONWARNING);
        return;
    }

    state.bShow = state.bShow == 0 ? 1 : 0;
    listCtrl.SetItemText(row, 2, StateText(state.bShow));
    table.SetIconVisibility(size_t(row), state.bShow ? NIM_ADD : NIM_DELETE);
}
