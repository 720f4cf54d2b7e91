#include "xml/scan_stops.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "xml/byte_classes.h"

namespace scanstops {

namespace {

void Build(StopTable& table, const bool* leadBytes) {
    table.leadBytes = leadBytes;
    table.leadBytesAllHigh = true;
    table.hasLeadBytes = false;
    uint8_t* t = table.sets;
    for (unsigned b = 0; b < 256; ++b) {
        t[b] = leadBytes[b] ? 0xFF : 0;
        if (leadBytes[b]) table.hasLeadBytes = true;
        if (leadBytes[b] && b < 0x80) table.leadBytesAllHigh = false;
    }
    t[0] = 0xFF;
    // Names and unquoted values end where the tokenizer's byte classes say.
    for (unsigned b = 0; b < 256; ++b) {
        if (byteclass::Is(char(b), byteclass::NodeNameEnd)) t[b] |= Name;
        if (byteclass::Is(char(b), byteclass::ValueEnd)) t[b] |= Unquoted;
    }
    auto add = [t](char c, uint8_t sets) { t[static_cast<unsigned char>(c)] |= sets; };
    add('>', Attributes | Greater | Markup);
    add('<', Text | Markup);
    add('=', Attributes);
    add('"', DoubleQuoted);
    add('\'', SingleQuoted);
}

}  // namespace

const StopTable* TableFor(const bool* leadBytes) {
    // Scanners are made for every element looked up, so the common case (the
    // same code page as last time) takes no lock.
    static std::atomic<const StopTable*> last{nullptr};
    const StopTable* seen = last.load(std::memory_order_acquire);
    if (seen && seen->leadBytes == leadBytes) return seen;

    static std::mutex guard;
    static std::vector<std::unique_ptr<StopTable>> tables;
    std::lock_guard<std::mutex> lock(guard);
    const StopTable* found = nullptr;
    for (const auto& table : tables)
        if (table->leadBytes == leadBytes) found = table.get();
    if (!found) {
        auto table = std::make_unique<StopTable>();
        Build(*table, leadBytes);
        found = table.get();
        tables.push_back(std::move(table));
    }
    last.store(found, std::memory_order_release);
    return found;
}

}  // namespace scanstops
