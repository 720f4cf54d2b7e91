#include "trayicons/state_file_keeping.h"

#include "platform/file_error.h"
#include "trayicons/tray_icon_state.h"

#include <filesystem>
#include <system_error>

filesys::KeptFile KeepStateFile(StateFileKeeping how) {
    if (how == StateFileKeeping::Nothing) return {};
    // A folder where the file goes is no state file: nothing of the user's
    // is lost by leaving it, and nothing is ever written over it.
    std::error_code ignored;
    if (std::filesystem::is_directory(StateFileName, ignored)) return {};
    filesys::KeptFile kept = how == StateFileKeeping::MoveAside
                                 ? filesys::KeepAside(StateFileName, "unreadable", filesys::KeepBy::Moving)
                                 : filesys::KeepAside(StateFileName, "repaired", filesys::KeepBy::Copying);
    if (kept.error == filesys::ErrorFileNotFound || kept.error == filesys::ErrorPathNotFound) kept.error = 0;
    return kept;
}
