/*
 * Ties the log-on item of the system menu to the Run value in the registry. The item is appended
 * first, since the check mark is set by finding its command id in that menu. The mark and the
 * toggle both read the registry afresh and keep nothing between calls. A toggle deletes or writes
 * the value, reports a failure, and then sets the mark again.
 */
#include "app/start/start_at_logon.h"

#include "platform/text_services.h"
#include "platform/ui_application.h"
#include "platform/ui_text.h"
#include "resources/resource.h"
#include "startup/run_key.h"
#include "startup/run_value.h"

namespace {

// A value that does not match this executable counts as absent, so choosing the item then writes
// rather than deletes.
bool StartsThisExecutable(const StartSettings& settings) {
    std::string value;
    return ReadRunValue(value) && RunValueStartsExecutable(value, settings.executable);
}

std::wstring FailureText(const std::wstring& what, unsigned error) {
    return ui::Format(IDS_LOGON_FAILURE, {what, ui::Widen(textsvc::SystemErrorText(error)), std::to_wstring(error)});
}

}  // namespace

void AddStartAtLogonItem(HMENU systemMenu) {
    AppendMenuW(systemMenu, MF_STRING, IDM_START_AT_LOGON, ui::Text(IDS_MENU_START_AT_LOGON).c_str());
}

void ShowStartAtLogonCheck(HMENU systemMenu, const StartSettings& settings) {
    CheckMenuItem(systemMenu, IDM_START_AT_LOGON,
                  MF_BYCOMMAND | (StartsThisExecutable(settings) ? MF_CHECKED : MF_UNCHECKED));
}

void ToggleStartAtLogon(HMENU systemMenu, const StartSettings& settings) {
    const std::wstring key = ui::Widen(std::string("HKEY_CURRENT_USER\\") + RunKeyPath);
    if (StartsThisExecutable(settings)) {
        if (const unsigned error = DeleteRunValue())
            ui::AppMessageBox(FailureText(ui::Format(IDS_LOGON_CANNOT_DELETE, {key, ui::Widen(RunValueName)}), error),
                              MB_OK | MB_ICONWARNING);
    } else if (settings.executable.empty()) {
        ui::AppMessageBox(ui::Text(IDS_LOGON_PATH_NOT_ANSI), MB_OK | MB_ICONWARNING);
    } else if (const unsigned error = WriteRunValue(FormatRunValue(settings.executable, settings.stateFolder))) {
        ui::AppMessageBox(FailureText(ui::Format(IDS_LOGON_CANNOT_WRITE, {key}), error), MB_OK | MB_ICONWARNING);
    }
    // Whatever happened, the mark shows what the key now holds.
    ShowStartAtLogonCheck(systemMenu, settings);
}
