// The running processes and their executables, as the reader sees them look
// after look: one system call lists every process with its creation time,
// and only a process not seen before is opened for its path.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "trayicons/shell/common/process_path_cache.h"

class RunningProcesses {
public:
    RunningProcesses();

    // A new look: `running` gets the executable of every running process, in
    // the order the system lists them (the placeholder text for one whose
    // path cannot be read). False when the processes cannot be listed.
    bool List(std::vector<std::string>& running);
    // The path of a process (see ProcessPathCache::Of), known by the creation
    // time the last List saw, or by the one read now for a process that
    // started since.
    const std::string& PathOf(uint32_t processId);
    // The path whole where PathOf's is not it (ProcessPathCache::WholeOf).
    const std::u16string& WholePathOf(uint32_t processId);

private:
    bool ListWithCreationTimes();

    ProcessPathCache paths_;
    std::vector<uint8_t> systemList_;                      // kept for the next look
    std::vector<std::pair<uint32_t, uint64_t>> listed_;    // id and creation time, in the system's order
    std::unordered_map<uint32_t, uint64_t> creationTimes_;  // of the listed processes and of those read since
};
