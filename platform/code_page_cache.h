// Tables built once per code page and kept for the process, so a pointer
// handed out stays valid even after the code page changes. The code page
// asked for last is found without a lock: scanners are made for every
// element looked up and lower-casing asks once per character, both nearly
// always for the same code page. Another code page takes the lock once.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

template <typename Table>
class CodePageCache {
public:
    // The table of `codePage`, made by `build(codePage)` the first time (it
    // may return null: no table for that code page).
    template <typename Build>
    const Table* Get(unsigned codePage, Build build) {
        const Entry* last = last_.load(std::memory_order_acquire);
        if (last && last->codePage == codePage) return last->table.get();
        std::lock_guard<std::mutex> lock(mutex_);
        const Entry* found = nullptr;
        for (const auto& entry : entries_)
            if (entry->codePage == codePage) found = entry.get();
        if (!found) {
            entries_.push_back(std::make_unique<Entry>(Entry{codePage, build(codePage)}));
            found = entries_.back().get();
        }
        last_.store(found, std::memory_order_release);
        return found->table.get();
    }

private:
    struct Entry {
        unsigned codePage;
        std::unique_ptr<const Table> table;
    };
    std::atomic<const Entry*> last_{nullptr};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Entry>> entries_;
};
