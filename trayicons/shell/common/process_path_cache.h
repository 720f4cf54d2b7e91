// The executables of running processes, remembered by process id and creation
// time: a process never changes its executable, and an id that the system
// gives again to a new process comes with another creation time. Portable:
// reading a path is handed in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "trayicons/shell/common/process_image_path.h"
#include "trayicons/shell/common/unreadable_path_text.h"

class ProcessPathCache {
public:
    // Reads the path of a running process; on Windows ReadProcessImagePath.
    using ReadFunction = std::function<ImagePathResult(uint32_t processId, std::string& path, std::u16string& whole)>;

    explicit ProcessPathCache(ReadFunction read) : read_(std::move(read)) {}

    // Starts a look at the processes: what the last look did not ask for is
    // forgotten, since those processes have gone.
    void NewLook();
    // The path of the process: its executable, the placeholder text
    // (UnreadablePathText) when the process was opened but its path could not
    // be read, empty when it could not be opened. A path found, and a process
    // that cannot be opened, are kept for that id and creation time; a path
    // that could not be read is asked for again at the next look. A creation
    // time of 0 (unknown) keeps nothing beyond the look.
    const std::string& Of(uint32_t processId, uint64_t creationTime);
    // The path whole where the one Of gave for this process is not it (its
    // short form, or one with "?"); empty otherwise, and for a process not
    // asked for in this look.
    const std::u16string& WholeOf(uint32_t processId) const;
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        uint64_t creationTime = 0;
        std::string path;
        std::u16string whole;
        bool lasting = false;   // kept across looks
        uint64_t look = 0;      // the last look that asked for it
    };

    ReadFunction read_;
    std::unordered_map<uint32_t, Entry> entries_;
    uint64_t look_ = 1;
};
