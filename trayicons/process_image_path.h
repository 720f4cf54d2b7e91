// The full path of a running process's executable, read with the least access
// rights that give it.
#pragma once

#include <cstdint>
#include <string>

enum class ImagePathResult {
    Found,        // `path` holds the executable's full path
    NoPath,       // the process was opened but its path could not be read
    CannotOpen,   // the process could not be opened at all
};

// First limited query access with the full image name, then query and read
// access with the module file name of the executable.
ImagePathResult ReadProcessImagePath(uint32_t processId, std::string& path);

// The text that stands for a process whose path cannot be read.
std::string UnreadablePathText(uint32_t processId);
