/*
 * Splits the prefix at its last slash, lists that folder and keeps the regular files whose names
 * match, in readdir's order.
 */
#include "platform/folder_files.h"

#include <dirent.h>
#include <sys/stat.h>

namespace filesys {

std::vector<std::string> FilesStartingWith(const std::string& pathPrefix) {
    std::vector<std::string> files;
    const size_t slash = pathPrefix.rfind('/');
    // The slash stays with the folder, so "/d/a-" splits into "/d/" and "a-".
    const std::string folder = slash == std::string::npos ? std::string() : pathPrefix.substr(0, slash + 1);
    const std::string namePrefix = pathPrefix.substr(folder.size());
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing) return files;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
        struct stat status;
        const std::string path = folder + name;
        // stat follows links: a link to a regular file counts.
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(path);
    }
    closedir(listing);
    return files;
}

}  // namespace filesys
