/*
 * Lets the system match the prefix plus a star, checks each name again, and puts the folder back
 * in front, since found names carry none.
 */
#include "platform/folder_files.h"

#include <windows.h>

namespace filesys {

std::vector<std::string> FilesStartingWith(const std::string& pathPrefix) {
    std::vector<std::string> files;
    const size_t slash = pathPrefix.find_last_of("\\/");
    // "C:\dir\a-" splits into "C:\dir\" and "a-".
    const std::string folder = slash == std::string::npos ? std::string() : pathPrefix.substr(0, slash + 1);
    const std::string namePrefix = pathPrefix.substr(folder.size());
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((pathPrefix + "*").c_str(), &found);
    // A search without a match ends here too, with no handle to close.
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        // The pattern also matches short 8.3 names: the long one must start so.
        const std::string name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.compare(0, namePrefix.size(), namePrefix) == 0)
            files.push_back(folder + name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

}  // namespace filesys
