// Elsewhere a missing file and a missing folder on its way both give ENOENT;
// Windows tells them apart (file not found, path not found), and the program
// acts on the difference: a file that is gone needs no keeping, a folder out
// of reach does.
#pragma once

namespace filesys {

// After a call on `path` failed with ENOENT: ENOTDIR (path not found) when
// the folder that `path` names is not there either. errno stays otherwise.
void NoteMissingFolder(const char* path);

}  // namespace filesys
