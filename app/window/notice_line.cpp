/*
 * Keeps one text control in step with five pieces of state: the notification area's state and four
 * notices. A setter stores a changed value and calls Show, which rebuilds the whole text from all
 * five and shows or hides the control. Height reads that text back from the control, so it
 * reflects the last Show. Attach comes before the first setter: a value stored earlier reaches no
 * window, and setting it again counts as no change.
 */
#include "app/window/notice_line.h"

#include "platform/ui_text.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

// The most lines the line takes; a longer text is cut.
constexpr int MostLines = 3;

std::wstring AreaStateText(NotificationAreaState state) {
    switch (state) {
        case NotificationAreaState::Read: break;
        case NotificationAreaState::NoShell: return ui::Text(IDS_AREA_NO_SHELL);
        case NotificationAreaState::NoToolbar: return ui::Text(IDS_AREA_NO_TOOLBAR);
        case NotificationAreaState::Unreadable: return ui::Text(IDS_AREA_UNREADABLE);
        case NotificationAreaState::NoLiveOwners: return ui::Text(IDS_AREA_NO_LIVE_OWNERS);
        case NotificationAreaState::NotAnswering: return ui::Text(IDS_AREA_NOT_ANSWERING);
    }
    return std::wstring();
}

}  // namespace

bool NoticeLine::SetAreaState(NotificationAreaState state) {
    if (state == areaState_) return false;
    areaState_ = state;
    Show();
    return true;
}

bool NoticeLine::SetLoadNotice(const std::wstring& text) {
    if (text == loadNotice_) return false;
    loadNotice_ = text;
    Show();
    return true;
}

bool NoticeLine::SetSaveNotice(const std::wstring& text) {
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

void NoticeLine::Show() {
    std::wstring text = AreaStateText(areaState_);
    for (const std::wstring* part : {&loadNotice_, &saveNotice_, &rulesLoadNotice_, &rulesSaveNotice_}) {
        // Two spaces go only between parts: with the area at Read, "A" as load notice and "B" as
        // rules save notice give "A  B".
        if (!part->empty()) text += (text.empty() ? L"" : L"  ") + *part;
    }
    SetWindowTextW(control_, text.c_str());
    ShowWindow(control_, text.empty() ? SW_HIDE : SW_SHOW);
}

int NoticeLine::Height(int width) const {
    // The line's own style: the dialog may not be visible yet.
    if (!control_ || !(GetWindowLongA(control_, GWL_STYLE) & WS_VISIBLE)) return 0;
    wchar_t text[1024] = {};
    GetWindowTextW(control_, text, int(sizeof text / sizeof text[0]));
    HDC dc = GetDC(control_);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control_, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    RECT room = {0, 0, width, 0};
    // DT_CALCRECT draws nothing; it grows room.bottom to the height of the text wrapped at
    // `width`.
    DrawTextW(dc, text, -1, &room, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control_, dc);
    const int line = metrics.tmHeight + metrics.tmExternalLeading;
    // Rounds up to whole lines: with 16-pixel lines, a height of 40 gives (40 + 15) / 16 = 3,
    // while 70 gives 5, cut to 3, so 48 is returned.
    const int lines = line > 0 ? (room.bottom - room.top + line - 1) / line : 1;
    return line * std::max(1, std::min(lines, MostLines));
}
