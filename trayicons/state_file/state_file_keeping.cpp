#include "trayicons/state_file/state_file_keeping.h"

#include "platform/file_error.h"
#include "platform/file_moves.h"
#include "trayicons/model/tray_icon_state.h"

filesys::KeptFile KeepStateFile(const std::string& path, StateFileKeeping how) {
    if (how == StateFileKeeping::Nothing) return {};
    // A folder where the file goes is no state file: nothing of the user's
    // is lost by leaving it, and nothing is ever written over it.
    if (filesys::IsFolder(path.c_str())) return {};
    filesys::KeptFile kept = how == StateFileKeeping::MoveAside
                                 ? filesys::KeepAside(path, "unreadable", filesys::KeepBy::Moving)
                                 : filesys::KeepAside(path, "repaired", filesys::KeepBy::Copying);
    // Only a file that is gone needs no keeping. A folder out of reach (a
    // network drive away) still holds the file: keeping it failed, and no
    // save may replace it before it is kept.
    if (kept.error == filesys::ErrorFileNotFound) kept.error = 0;
    return kept;
}

bool RetireEarlierStateFile(const std::string& path) {
    if (filesys::IsFolder(path.c_str())) return true;
    const filesys::KeptFile kept = filesys::KeepAside(path, "merged", filesys::KeepBy::Moving);
    return !kept.path.empty() || kept.error == filesys::ErrorFileNotFound;
}
