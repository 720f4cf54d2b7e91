// The full path of a running process's executable, read with the least access
// rights that give it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

// Paths of processes by id, each process opened once per look. A process that
// cannot be opened has an empty path; one whose path cannot be read, the
// placeholder text.
class ProcessPaths {
public:
    const std::string& Of(uint32_t processId);

private:
    std::unordered_map<uint32_t, std::string> paths_;
};

// The executable of every running process, in the order the system lists them
// (the placeholder text for those whose path cannot be read); `paths` keeps
// them for later lookups. False when the processes cannot be listed.
bool ListRunningExecutables(ProcessPaths& paths, std::vector<std::string>& running);
