#include "app/rules/hide_rules_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "app/rules/hide_rule_texts.h"
#include "platform/ui_dialog.h"
#include "platform/ui_dpi.h"
#include "platform/ui_list_view.h"
#include "platform/ui_placement.h"
#include "platform/ui_text.h"
#include "resources/resource.h"
#include "trayicons/model/same_program.h"

namespace {

enum Column { PathColumn, RunsColumn, HiddenColumn };

// Posted to itself after a DPI change, once the system has scaled the dialog.
constexpr UINT FitColumnsMessage = WM_APP + 1;

struct RulesDialog {
    IconManager& manager;
    BYTE charset = DEFAULT_CHARSET;   // what the template of the chosen language asks its font in
    HWND list = nullptr;
    HFONT charsetFont = nullptr;      // that font, where the dialog manager made another
};

// Whether a program the rule covers runs now, at the last look.
bool RuleRuns(const HideRule& rule, const TrayIconStateTable& table) {
    const std::vector<std::string>& running = table.RunningPaths();
    return std::any_of(running.begin(), running.end(),
                       [&](const std::string& path) { return SameProgram(rule.path, path); });
}

// The records the rule keeps hidden: copies sharing a uID count each.
size_t HiddenCount(const HideRule& rule, const TrayIconStateTable& table) {
    size_t count = 0;
    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        if (state.bShow != 0) continue;
        for (const RuleHiddenIcon& icon : rule.hid)
            if (icon.uID == state.uID && icon.path == state.path) {
                ++count;
                break;
            }
    }
    return count;
}

void SetCell(HWND list, int row, int column, const std::wstring& text) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

// The heading's width or the cell's, whichever is wider, with the list's margins at its DPI.
int TextWidth(HWND list, const std::wstring& text, UINT dpi) {
    return int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str()))) +
           2 * ui::ScaleToDpi(ui::CellTextMargin, dpi) + ui::ScaleToDpi(4, dpi);
}

// The two short columns fit their texts; the path takes the rest of the
// list's width, so the columns are right at every DPI.
void FitColumns(HWND list) {
    const UINT dpi = ui::WindowDpi(list);
    int runs = TextWidth(list, ResourceText(IDS_RULE_COLUMN_RUNS), dpi);
    runs = std::max({runs, TextWidth(list, ResourceText(IDS_RULE_RUNS_YES), dpi),
                     TextWidth(list, ResourceText(IDS_RULE_RUNS_NO), dpi)});
    const int hidden = std::max(TextWidth(list, ResourceText(IDS_RULE_COLUMN_HIDDEN), dpi), TextWidth(list, L"0000", dpi));
    RECT client;
    GetClientRect(list, &client);
    const int path = std::max(ui::ScaleToDpi(80, dpi), int(client.right - client.left) - runs - hidden);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, PathColumn, path);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, RunsColumn, runs);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, HiddenColumn, hidden);
}

void AddColumns(HWND list) {
    const UINT headings[] = {IDS_RULE_COLUMN_PATH, IDS_RULE_COLUMN_RUNS, IDS_RULE_COLUMN_HIDDEN};
    for (int column = 0; column < 3; ++column) {
        const std::wstring heading = ResourceText(headings[column]);
        LVCOLUMNW added = {};
        added.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM;
        added.fmt = column == PathColumn ? LVCFMT_LEFT : column == RunsColumn ? LVCFMT_CENTER : LVCFMT_RIGHT;
        added.cx = 50;
        added.iSubItem = column;
        added.pszText = const_cast<wchar_t*>(heading.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(column), reinterpret_cast<LPARAM>(&added));
    }
}

void Fill(HWND dialog, RulesDialog& state) {
    HWND list = state.list;
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    const TrayIconStateTable& table = state.manager.Table();
    const HideRules& rules = table.Rules();
    for (size_t r = 0; r < rules.Count(); ++r) {
        const std::wstring path = WidenAnsi(rules[r].path);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = int(r);
        item.pszText = const_cast<wchar_t*>(path.c_str());
        const int row = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        SetCell(list, row, RunsColumn, ResourceText(RuleRuns(rules[r], table) ? IDS_RULE_RUNS_YES : IDS_RULE_RUNS_NO));
        SetCell(list, row, HiddenColumn, std::to_wstring(HiddenCount(rules[r], table)));
    }
    EnableWindow(GetDlgItem(dialog, IDC_RULE_REMOVE), FALSE);
    FitColumns(list);
}

int SelectedRow(HWND list) { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); }

void RemoveSelected(HWND dialog, RulesDialog& state) {
    const int row = SelectedRow(state.list);
    const HideRules& rules = state.manager.Table().Rules();
    if (row < 0 || size_t(row) >= rules.Count()) return;
    const std::wstring question = FillIn(ResourceText(IDS_ASK_REMOVE_RULE_HERE), WidenAnsi(rules[size_t(row)].path));
    if (MessageBoxW(dialog, question.c_str(), ResourceText(IDS_NOTICE_CAPTION).c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Looks ran while the question was open; the rule's place is the same,
    // as only this dialog and the row menu remove rules, and both are modal.
    state.manager.RemoveHideRule(size_t(row));
    Fill(dialog, state);
}

INT_PTR CALLBACK RulesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<RulesDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            state = reinterpret_cast<RulesDialog*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state->list = GetDlgItem(dialog, IDC_RULE_LIST);
            // Before the columns measure their texts in it.
            state->charsetFont = ui::TakeCharsetFont(dialog, state->charset);
            // A path too long for its cell shows whole in a tip over it.
            SendMessageW(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP,
                         LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
            AddColumns(state->list);
            Fill(dialog, *state);
            if (HWND owner = GetWindow(dialog, GW_OWNER)) ui::CenterOver(dialog, owner);
            return TRUE;
        }
        case WM_NOTIFY: {
            const NMHDR& notice = *reinterpret_cast<const NMHDR*>(lParam);
            if (state && notice.hwndFrom == state->list && notice.code == LVN_ITEMCHANGED)
                EnableWindow(GetDlgItem(dialog, IDC_RULE_REMOVE), SelectedRow(state->list) >= 0);
            return FALSE;
        }
        case 0x02E0:   // WM_DPICHANGED: the system scales the template; the columns follow
            PostMessageW(dialog, FitColumnsMessage, 0, 0);
            return FALSE;
        case FitColumnsMessage:
            if (state) FitColumns(state->list);
            return TRUE;
        case WM_COMMAND:
            if (!state) return FALSE;
            if (LOWORD(wParam) == IDC_RULE_REMOVE) RemoveSelected(dialog, *state);
            else if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void ShowHideRulesDialog(HWND owner, IconManager& manager) {
    RulesDialog state{manager};
    // The template in the language the user chose.
    const DLGTEMPLATE* dialogTemplate = ui::DialogTemplate(IDD_HIDE_RULES);
    if (!dialogTemplate) return;
    state.charset = ui::DialogTemplateCharset(dialogTemplate);
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, owner, RulesDialogProc,
                            reinterpret_cast<LPARAM>(&state));
    if (state.charsetFont) DeleteObject(state.charsetFont);
}
