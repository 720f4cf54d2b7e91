// The files of a folder whose names start alike.
#pragma once

#include <string>
#include <vector>

namespace filesys {

// The paths of the files (not folders) beside `pathPrefix` whose names start
// with its file name: "C:\dir\a.xml.repaired-" gives each
// "C:\dir\a.xml.repaired-..." there. Paths are in the ANSI code page; none
// when the folder cannot be read.
std::vector<std::string> FilesStartingWith(const std::string& pathPrefix);

}  // namespace filesys
