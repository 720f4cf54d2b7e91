/*
 * Completes a remote UTF-16 text from its first page: each pass looks for the NUL, then appends
 * one more chunk until a NUL, the limit or a failed read ends it.
 */
#include "trayicons/shell/toolbar/remote_text.h"

#include <algorithm>

namespace {

// Cuts `bytes` at the first NUL code unit; false when there is none.
bool EndAtNul(std::string& bytes) {
    for (size_t unit = 0; unit + 1 < bytes.size(); unit += 2) {
        if (bytes[unit] == 0 && bytes[unit + 1] == 0) {
            bytes.resize(unit);
            return true;
        }
    }
    return false;
}

}  // namespace

std::string RemoteText(uint64_t address, const uint8_t* firstPage, size_t firstPageLength, size_t maxBytes,
                       size_t pageSize, const RemoteReads::ReadFunction& read) {
    if (!firstPage) return std::string();
    std::string bytes(reinterpret_cast<const char*>(firstPage), std::min(firstPageLength, maxBytes));
    while (!EndAtNul(bytes) && bytes.size() < maxBytes) {
        const uint64_t at = address + bytes.size();
        // A chunk stops at the page end: with 4096-byte pages and `at` 0x1FF0, at most 16 bytes
        // are read.
        const size_t chunk = std::min(maxBytes - bytes.size(), pageSize - size_t(at % pageSize));
        const size_t before = bytes.size();
        bytes.resize(before + chunk);
        if (!read(at, &bytes[before], chunk)) {
            // Drops the unfilled chunk but keeps the text read before it.
            bytes.resize(before);
            break;
        }
    }
    return bytes;
}
