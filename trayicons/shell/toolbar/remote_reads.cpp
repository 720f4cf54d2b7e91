/*
 * Sorts the pieces asked for by address, merges near ones into spans and reads each span with one
 * call. A round is Clear, Add for each piece, Fetch, then Bytes with the numbers Add returned.
 * Only order_ is sorted; pieces_ keeps the order of asking, so those numbers stay valid.
 */
#include "trayicons/shell/toolbar/remote_reads.h"

#include <algorithm>

RemoteReads::RemoteReads(size_t pageSize, size_t longestSpan) : pageSize_(pageSize), longestSpan_(longestSpan) {}

void RemoteReads::Clear() {
    pieces_.clear();
    order_.clear();
    bytes_.clear();
}

size_t RemoteReads::Add(uint64_t address, size_t length) {
    pieces_.push_back({address, length, Unread});
    // The sum wraps for a piece past the end: address -1 with length 1024 gives 1023, which is not
    // above the address, so the piece stays Unread.
    if (address != 0 && address + length > address) order_.push_back(pieces_.size() - 1);
    return pieces_.size() - 1;
}

// The pointer holds until the next Clear or Fetch.
const uint8_t* RemoteReads::Bytes(size_t piece) const {
    const size_t offset = pieces_[piece].offset;
    return offset == Unread ? nullptr : bytes_.data() + offset;
}

void RemoteReads::Fetch(const ReadFunction& read) {
    std::sort(order_.begin(), order_.end(),
              [this](size_t a, size_t b) { return pieces_[a].address < pieces_[b].address; });
    bytes_.clear();
    for (size_t first = 0; first < order_.size();) {
        const uint64_t start = pieces_[order_[first]].address;
        uint64_t stop = start + pieces_[order_[first]].length;
        size_t end = first + 1;
        // A span takes the next piece when it begins on the span's last page
        // or the page after: then every page of the span holds some piece, so
        // the span is readable whenever its pieces are.
        for (; end < order_.size(); ++end) {
            const Piece& next = pieces_[order_[end]];
            // With 4096-byte pages, a span ending on page 1 takes a piece at 0x2F00 (page 2) but
            // not one at 0x3000 (page 3).
            if (next.address / pageSize_ > (stop - 1) / pageSize_ + 1) break;
            // Pieces may overlap, and one lying inside an earlier, longer piece must not pull the
            // end back.
            const uint64_t widened = std::max(stop, next.address + next.length);
            // The limit only stops a span from growing; a single longer piece is still read whole.
            if (widened - start > longestSpan_) break;
            stop = widened;
        }
        FetchSpan(read, first, end, start, stop);
        first = end;
    }
}

void RemoteReads::FetchSpan(const ReadFunction& read, size_t first, size_t end, uint64_t start, uint64_t stop) {
    const size_t offset = bytes_.size();
    // Resizing may move the buffer, which is why pieces store offsets and not pointers.
    bytes_.resize(offset + size_t(stop - start));
    if (read(start, bytes_.data() + offset, size_t(stop - start))) {
        for (size_t i = first; i < end; ++i) pieces_[order_[i]].offset = offset + size_t(pieces_[order_[i]].address - start);
        return;
    }
    bytes_.resize(offset);
    if (end - first == 1) return;   // that piece itself is unreadable
    for (size_t i = first; i < end; ++i) {
        Piece& piece = pieces_[order_[i]];
        const size_t at = bytes_.size();
        bytes_.resize(at + piece.length);
        if (read(piece.address, bytes_.data() + at, piece.length)) {
            piece.offset = at;
        } else {
            bytes_.resize(at);
        }
    }
}
