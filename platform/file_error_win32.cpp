// File errors on Windows: the runtime's file calls leave the Win32 error.
#include "platform/file_error.h"

#include <windows.h>

namespace filesys {

unsigned LastFileError() { return GetLastError(); }

}  // namespace filesys
