/*
 * Builds a single line of text from the notification area's state and four load and save notices.
 * Each setter stores its value and calls Show only when that value differs from the last, so a
 * repeated report does not touch the control. Show joins the notices that have text and hides the
 * control when there are none. Height measures what the control holds at that moment, so an
 * earlier answer may be out of date once a setter returns true.
 */
#include "app/notice_line.h"

#include <algorithm>

#include "app/hide_rule_texts.h"

namespace {

// The most lines the line takes; a longer text is cut.
constexpr int MostLines = 3;

const char* AreaStateText(NotificationAreaState state) {
    switch (state) {
        case NotificationAreaState::Read: return "";
        case NotificationAreaState::NoShell: return "找不到任务栏，列表暂时没有更新。";
        case NotificationAreaState::NoToolbar:
            return "这个系统的任务栏没有通知区域工具栏（例如 Windows 11），无法列出其他程序的图标。";
        case NotificationAreaState::Unreadable: return "无法读取通知区域：其中的图标一个也读不出来。";
        case NotificationAreaState::NoLiveOwners:
            return "无法读取通知区域：其中的图标读不出所属的程序，或者都属于已经结束的程序。";
        case NotificationAreaState::NotAnswering: return "通知区域没有响应，列表暂时没有更新。";
    }
    return "";
}

}  // namespace

bool NoticeLine::SetAreaState(NotificationAreaState state) {
    if (state == areaState_) return false;
    areaState_ = state;
    Show();
    return true;
}

bool NoticeLine::SetLoadNotice(const std::string& text) {
    if (text == loadNotice_) return false;
    loadNotice_ = text;
    Show();
    return true;
}

bool NoticeLine::SetSaveNotice(const std::string& text) {
    if (text == saveNotice_) return false;
    saveNotice_ = text;
    Show();
    return true;
}

bool NoticeLine::SetRulesLoadNotice(const std::wstring& text) {
    if (text == rulesLoadNotice_) return false;
    rulesLoadNotice_ = text;
    Show();
    return true;
}

bool NoticeLine::SetRulesSaveNotice(const std::wstring& text) {
    if (text == rulesSaveNotice_) return false;
    rulesSaveNotice_ = text;
    Show();
    return true;
}

// The order is fixed: area state, load, save, rules load, rules save. Two spaces part neighbours,
// and none come before the first.
void NoticeLine::Show() {
    std::string text = AreaStateText(areaState_);
    for (const std::string* part : {&loadNotice_, &saveNotice_}) {
        if (!part->empty()) text += (text.empty() ? "" : "  ") + *part;
    }
    // The rules' notice comes from the string table, in UTF-16: the line is
    // set in UTF-16 as a whole.
    std::wstring whole = WidenAnsi(text);
    for (const std::wstring* part : {&rulesLoadNotice_, &rulesSaveNotice_}) {
        if (!part->empty()) whole += (whole.empty() ? L"" : L"  ") + *part;
    }
    SetWindowTextW(control_, whole.c_str());
    ShowWindow(control_, whole.empty() ? SW_HIDE : SW_SHOW);
}

int NoticeLine::Height(int width) const {
    // The line's own style: the dialog may not be visible yet.
    if (!control_ || !(GetWindowLongA(control_, GWL_STYLE) & WS_VISIBLE)) return 0;
    wchar_t text[1024] = {};
    GetWindowTextW(control_, text, int(sizeof text / sizeof text[0]));
    HDC dc = GetDC(control_);
    // A new DC starts with the system font, so the control's own font must be selected before
    // either measurement. The old one goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control_, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    RECT room = {0, 0, width, 0};
    DrawTextW(dc, text, -1, &room, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control_, dc);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    // Rounds up to whole lines: with 16-pixel lines, a 40-pixel text gives (40 + 15) / 16 = 3. If
    // the metrics call fails, `line` is 0, and the test avoids dividing by it.
    const int lines = line > 0 ? (room.bottom - room.top + line - 1) / line : 1;
    return line * std::max(1, std::min(lines, MostLines));
}
