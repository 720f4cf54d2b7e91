// The full path of this process's own executable, whole (UTF-16), however
// long: where its companions lie and what its command lines name.
#pragma once

#include <string>

namespace filesys {

// "" when the system cannot tell.
std::wstring RunningProgramPath();

}  // namespace filesys
