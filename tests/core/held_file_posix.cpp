/*
 * Holds a file by an exclusive flock taken without waiting; if opening or locking fails, nothing
 * is held and Release does nothing.
 */
#include "held_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

HeldFile::HeldFile(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0) return;
    if (flock(file, LOCK_EX | LOCK_NB) == 0) handle_ = file;
    else close(file);
}

void HeldFile::Release() {
    if (handle_ == Unheld) return;
    close(int(handle_));   // the lock goes with the descriptor
    handle_ = Unheld;
}
