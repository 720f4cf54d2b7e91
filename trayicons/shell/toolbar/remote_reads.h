// Many small pieces of another process's memory, read with few calls. Each
// read crosses into the system (under Wine, into its server) whatever its
// size, so pieces that lie on the same or on neighbouring pages are read as
// one span. Portable: the read itself is handed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class RemoteReads {
public:
    // Copies `length` bytes at `address` of the other process to `out`; false
    // unless every byte was read. On Windows ReadProcessMemory.
    using ReadFunction = std::function<bool(uint64_t address, void* out, size_t length)>;

    explicit RemoteReads(size_t pageSize = 4096, size_t longestSpan = 64 * 1024);

    // Forgets the pieces asked for; the buffers stay for the next round.
    void Clear();
    // Asks for `length` (> 0) bytes at `address`; returns the piece's number.
    // A piece at address 0 or running past the end of the address space is
    // never read: such values are no addresses (a toolbar's text index, -1).
    size_t Add(uint64_t address, size_t length);
    // Reads every piece asked for since Clear. A span that cannot be read is
    // read again piece by piece, so that an unreadable piece costs no other.
    void Fetch(const ReadFunction& read);
    // The bytes of a piece after Fetch, or null when they could not be read.
    const uint8_t* Bytes(size_t piece) const;
    size_t Length(size_t piece) const { return pieces_[piece].length; }

    // Bytes from `address` to the end of its page: how much can be read
    // without touching the next page, which may not be readable.
    size_t BytesToPageEnd(uint64_t address) const { return pageSize_ - size_t(address % pageSize_); }

private:
    static constexpr size_t Unread = size_t(-1);
    struct Piece {
        uint64_t address;
        size_t length;
        size_t offset;   // into bytes_, or Unread
    };

    // Reads pieces order_[first, end) as one span starting at `start`.
    void FetchSpan(const ReadFunction& read, size_t first, size_t end, uint64_t start, uint64_t stop);

    size_t pageSize_;
    size_t longestSpan_;
    std::vector<Piece> pieces_;
    std::vector<size_t> order_;   // the pieces to read, by address once fetched
    std::vector<uint8_t> bytes_;
};
