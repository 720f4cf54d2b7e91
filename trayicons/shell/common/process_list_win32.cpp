// Listing the running processes with their creation times, and their paths.
#include "trayicons/shell/common/running_processes.h"

#include <windows.h>
#include <winternl.h>
#include <psapi.h>

#include "trayicons/shell/common/process_ids.h"
#include "trayicons/shell/common/unreadable_path_text.h"

namespace {

constexpr LONG InfoLengthMismatch = LONG(0xC0000004);   // STATUS_INFO_LENGTH_MISMATCH

// Joins the halves into one number: high 1 and low 5 give 4294967301. It counts in the same units
// as the CreateTime of the system's list, so times from both sources can be compared for equality.
uint64_t FileTimeValue(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// The creation time of a process, or 0 when it cannot be opened.
uint64_t CreationTimeOf(uint32_t processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return 0;
    FILETIME created, exited, kernel, user;
    const bool got = GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
    CloseHandle(process);
    return got ? FileTimeValue(created) : 0;
}

using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

QuerySystemInformation SystemQuery() {
    // Looked up once and kept. A null result sends the caller to EnumProcesses.
    static const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    return query;
}

}  // namespace

RunningProcesses::RunningProcesses() : paths_(ReadProcessImagePath) {}

// Every process with its creation time from the system's process list, in
// one call; where that list is refused, the ids of EnumProcesses with each
// process opened for its creation time.
bool RunningProcesses::ListWithCreationTimes() {
    listed_.clear();
    if (const QuerySystemInformation query = SystemQuery()) {
        if (systemList_.size() < 64 * 1024) systemList_.resize(64 * 1024);
        LONG status;
        ULONG needed = 0;
        // The list can grow between two calls, so the call is repeated until it fits. The new size
        // is the larger of double the old and the reported need plus some slack: with 65536 bytes
        // and a need of 200000, that is 216384, not 131072.
        while ((status = query(SystemProcessInformation, systemList_.data(), ULONG(systemList_.size()), &needed)) ==
               InfoLengthMismatch)
            systemList_.resize(std::max<size_t>(systemList_.size() * 2, needed + 16 * 1024));
        // Any other failure falls through to EnumProcesses, with nothing added to the list yet.
        if (status == 0) {
            // Entries vary in length. Each offset counts from the start of its own entry, and 0
            // marks the last one.
            for (size_t at = 0;;) {
                const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(systemList_.data() + at);
                listed_.emplace_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry->UniqueProcessId)),
                                     uint64_t(entry->CreateTime.QuadPart));
                if (entry->NextEntryOffset == 0) break;
                at += entry->NextEntryOffset;
            }
            return true;
        }
    }
    std::vector<uint32_t> ids;
    const bool listed = CollectProcessIds(
        [](uint32_t* buffer, uint32_t bytes, uint32_t* bytesReturned) {
            DWORD returned = 0;
            const bool ok = EnumProcesses(reinterpret_cast<DWORD*>(buffer), bytes, &returned) != FALSE;
            *bytesReturned = returned;
            return ok;
        },
        ids);
    // A process that cannot be opened stays in the list with time 0, so its path is cached for
    // this look only.
    for (uint32_t id : ids) listed_.emplace_back(id, CreationTimeOf(id));
    return listed;
}

// The new look starts before any path is asked for, so that the paths read below carry its number.
// On failure the caller gets an empty list.
bool RunningProcesses::List(std::vector<std::string>& running) {
    paths_.NewLook();
    creationTimes_.clear();
    running.clear();
    if (!ListWithCreationTimes()) return false;
    running.reserve(listed_.size());
    for (const auto& process : listed_) {
        creationTimes_[process.first] = process.second;
        const std::string& path = paths_.Of(process.first, process.second);
        // A process that cannot be opened is listed by its placeholder too.
        running.push_back(path.empty() ? UnreadablePathText(process.first) : path);
    }
    return true;
}

// The reference points into the path cache and must not be kept past the next List, which may
// erase the entry.
const std::string& RunningProcesses::PathOf(uint32_t processId) {
    auto known = creationTimes_.find(processId);
    // The time is stored even when it is 0, so a process is opened for it at most once between two
    // Lists.
    if (known == creationTimes_.end()) known = creationTimes_.emplace(processId, CreationTimeOf(processId)).first;
    return paths_.Of(processId, known->second);
}

const std::u16string& RunningProcesses::WholePathOf(uint32_t processId) {
    // Called for its effect: it brings the cache entry into the current look, without which
    // WholeOf would return an empty string.
    PathOf(processId);
    return paths_.WholeOf(processId);
}
