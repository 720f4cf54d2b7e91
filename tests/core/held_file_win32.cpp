/*
 * Opens the file with share mode zero, which keeps others out until Release closes the handle; a
 * failed open holds nothing.
 */
#include "held_file.h"

#include <windows.h>

HeldFile::HeldFile(const std::string& path) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<intptr_t>(file);
}

void HeldFile::Release() {
    if (handle_ == Unheld) return;
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = Unheld;
}
