/*
 * Offers starting at log-on through a checkable system menu item, reading the registry's Run value
 * at each use instead of remembering it. That value decides both the mark and what a choice does:
 * if it starts this executable it is deleted, otherwise one is written from the executable and the
 * state folder.
 */
#include "app/start_at_logon.h"

#include "platform/text_services.h"
#include "platform/ui_application.h"
#include "resources/resource.h"
#include "startup/run_key.h"
#include "startup/run_value.h"

namespace {

bool StartsThisExecutable(const StartSettings& settings) {
    std::string value;
    return ReadRunValue(value) && RunValueStartsExecutable(value, settings.executable);
}

// Error 5, for instance, closes the message with （错误 5）, so the number is there even if the
// system's text is empty.
std::string FailureText(const std::string& what, unsigned error) {
    return what + "\r\n\r\n" + textsvc::SystemErrorText(error) + "（错误 " + std::to_string(error) + "）";
}

}  // namespace

void AddStartAtLogonItem(HMENU systemMenu) {
    AppendMenuA(systemMenu, MF_STRING, IDM_START_AT_LOGON, "登录 Windows 时启动");
}

void ShowStartAtLogonCheck(HMENU systemMenu, const StartSettings& settings) {
    CheckMenuItem(systemMenu, IDM_START_AT_LOGON,
                  MF_BYCOMMAND | (StartsThisExecutable(settings) ? MF_CHECKED : MF_UNCHECKED));
}

void ToggleStartAtLogon(HMENU systemMenu, const StartSettings& settings) {
    const std::string key = std::string("HKEY_CURRENT_USER\\") + RunKeyPath;
    if (StartsThisExecutable(settings)) {
        if (const unsigned error = DeleteRunValue())
            ui::AppMessageBox(FailureText("无法取消登录 Windows 时启动：无法删除注册表项 " + key + " 中的值 " + RunValueName + "。",
                                      error),
                          MB_OK | MB_ICONWARNING);
    } else if (settings.executable.empty()) {
        // This branch comes before the write, so an empty program path is never put into the Run
        // value.
        ui::AppMessageBox("无法设置登录 Windows 时启动：本程序的路径含有当前代码页无法表示的字符。", MB_OK | MB_ICONWARNING);
    } else if (const unsigned error = WriteRunValue(FormatRunValue(settings.executable, settings.stateFolder))) {
        ui::AppMessageBox(FailureText("无法设置登录 Windows 时启动：无法写入注册表项 " + key + "。", error),
                      MB_OK | MB_ICONWARNING);
    }
    // Whatever happened, the mark shows what the key now holds.
    ShowStartAtLogonCheck(systemMenu, settings);
}
