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
// access with the module file name of the executable. A path is read whole
// however long it is, or not at all. `path` gets it in the ANSI code page
// (AnsiPathForm: its short form where the code page cannot hold it), and
// `whole` the path itself where `path` is not it (empty otherwise).
ImagePathResult ReadProcessImagePath(uint32_t processId, std::string& path, std::u16string& whole);

// This program's own executable, whole; empty when it cannot be read.
std::string OwnExecutablePath();
