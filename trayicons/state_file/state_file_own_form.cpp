#include "trayicons/state_file/state_file_own_form.h"

#include "trayicons/model/tray_icon_state.h"
#include "trayicons/state_file/state_file_records.h"

bool IsOwnStateFileText(const std::string& text) {
    TrayIconStateTable table;
    StateFileLoad load;
    ReadRecordList(text, !text.empty(), load, table);
    // Writing what was read gives every byte back only for the writer's own
    // form: its declaration, layout, escapes, field order and hex digits.
    return load.outcome != StateFileLoad::Outcome::Unreadable && load.cause == StateFileLoad::Cause::None &&
           FormatStateFile(table) == text;
}
