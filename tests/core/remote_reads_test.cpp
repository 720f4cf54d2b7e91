/*
 * Drives RemoteReads against a fake memory that counts its calls, so a test can check both the
 * bytes delivered and the number of reads spent on them. A round adds pieces, calls Fetch once
 * with a read callback, then asks for Bytes by index; Clear begins another round. CheckPieces
 * takes the position in its list for that index, so the pieces must have been added in list order
 * to an empty RemoteReads.
 */
#include "trayicons/shell/toolbar/remote_reads.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint64_t Page = 4096;

// Another process's memory: only the listed pages can be read, and a read
// touching any other page fails whole, as ReadProcessMemory does.
struct FakeMemory {
    // Page numbers (address / Page), not addresses: 16 stands for bytes 65536 to 69631.
    std::set<uint64_t> readablePages;
    // Failed reads count too, which is how the tests see the price of a span that could not be
    // read.
    int calls = 0;

    // The shifted part tells pages apart: 7 * 4096 is a multiple of 256, so without it the same
    // offset in each page would hold the same byte. With it, offset 0 gives 0 in page 16 and 16 in
    // page 17. The pattern repeats after 16 pages.
    static uint8_t ByteAt(uint64_t address) { return uint8_t(address * 7 + (address >> 8)); }

    bool Read(uint64_t address, void* out, size_t length) {
        ++calls;
        // The last byte decides the last page, so 6 bytes at offset 4090 stay within one page. The
        // length must be at least 1.
        for (uint64_t page = address / Page; page <= (address + length - 1) / Page; ++page) {
            // All pages are checked before the first byte is copied, so a failed read leaves `out`
            // untouched.
            if (!readablePages.count(page)) return false;
        }
        for (size_t i = 0; i < length; ++i) static_cast<uint8_t*>(out)[i] = ByteAt(address + i);
        return true;
    }
};

struct Piece {
    uint64_t address;
    size_t length;
};

// Whether the reads gave each piece its own bytes (or none, when unreadable).
std::string CheckPieces(const RemoteReads& reads, const std::vector<Piece>& pieces, const FakeMemory& memory) {
    std::string problems;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const uint8_t* bytes = reads.Bytes(i);
        bool readable = true;
        for (uint64_t page = pieces[i].address / Page; page <= (pieces[i].address + pieces[i].length - 1) / Page; ++page)
            readable = readable && memory.readablePages.count(page);
        if (!bytes) {
            // Null is right only for a piece that touches an unreadable page.
            if (readable) problems += "piece " + std::to_string(i) + " not read; ";
            continue;
        }
        if (!readable) problems += "piece " + std::to_string(i) + " has bytes of unreadable memory; ";
        for (size_t b = 0; b < pieces[i].length; ++b) {
            if (bytes[b] != FakeMemory::ByteAt(pieces[i].address + b)) {
                problems += "piece " + std::to_string(i) + " byte " + std::to_string(b) + " wrong; ";
                // One wrong byte is enough to report a piece; the others are still checked.
                break;
            }
        }
    }
    return problems;
}

TEST(RemoteReads, PiecesOnNeighbouringPagesAreReadTogetherAndEachGetsItsOwnBytes) {
    struct Case {
        const char* name;
        std::set<uint64_t> readablePages;
        std::vector<Piece> pieces;
        int calls;
    };
    // The call counts hold whatever order the pieces are added in. Pages 16 and 18 alone take two
    // reads, as nothing asks for page 17 between them. In the last case the pieces reach from page
    // 16 to 8 bytes into page 33, 17 * 4096 + 8 = 69640 bytes, more than the 65536 one read may
    // span, hence two reads.
    const std::vector<Case> cases = {
        {"one piece", {16}, {{16 * Page + 40, 32}}, 1},
        {"records and tips in one page, asked out of order",
         {16},
         {{16 * Page + 900, 64}, {16 * Page + 40, 32}, {16 * Page + 500, 24}, {16 * Page + 72, 1024}},
         1},
        {"overlapping pieces", {16}, {{16 * Page + 100, 200}, {16 * Page + 150, 20}, {16 * Page + 100, 8}}, 1},
        {"neighbouring pages", {16, 17, 18}, {{16 * Page + 4000, 32}, {17 * Page + 10, 32}, {18 * Page + 4090, 6}}, 1},
        {"a piece across a page end", {16, 17}, {{16 * Page + 4080, 64}, {17 * Page + 100, 8}}, 1},
        {"a page between without pieces", {16, 18}, {{16 * Page, 32}, {18 * Page, 32}}, 2},
        {"far apart", {16, 900}, {{16 * Page + 8, 8}, {900 * Page + 8, 8}}, 2},
        {"a span no longer than 64 KiB", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33},
         {{16 * Page, 8}, {20 * Page, 8}, {24 * Page, 8}, {28 * Page, 8}, {32 * Page, 8},
          {17 * Page, 8}, {18 * Page, 8}, {19 * Page, 8}, {21 * Page, 8}, {22 * Page, 8}, {23 * Page, 8},
          {25 * Page, 8}, {26 * Page, 8}, {27 * Page, 8}, {29 * Page, 8}, {30 * Page, 8}, {31 * Page, 8},
          {33 * Page, 8}},
         2},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        memory.readablePages = c.readablePages;
        RemoteReads reads;
        for (const Piece& piece : c.pieces) reads.Add(piece.address, piece.length);
        reads.Fetch([&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); });
        EXPECT_EQ(memory.calls, c.calls) << c.name;
        EXPECT_EQ(CheckPieces(reads, c.pieces, memory), "") << c.name;
    }
}

TEST(RemoteReads, AnUnreadablePieceCostsOnlyItself) {
    FakeMemory memory;
    memory.readablePages = {16, 18};
    // Page 17 is gone: the span over pages 16 to 18 fails, and each piece is
    // then read on its own.
    const std::vector<Piece> pieces = {{16 * Page + 4000, 32}, {17 * Page + 8, 32}, {18 * Page, 16}, {18 * Page + 64, 16}};
    RemoteReads reads;
    for (const Piece& piece : pieces) reads.Add(piece.address, piece.length);
    reads.Fetch([&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); });
    EXPECT_EQ(CheckPieces(reads, pieces, memory), "");
    EXPECT_EQ(reads.Bytes(1), nullptr);
    // The failed span costs one call, then each of the four pieces one of its own: the two on page
    // 18 are not joined again.
    EXPECT_EQ(memory.calls, 1 + 4);

    // A piece alone that fails is not asked for twice.
    memory.calls = 0;
    // Indices start from 0 again, so Bytes(0) below means the piece on page 17.
    reads.Clear();
    reads.Add(17 * Page, 8);
    reads.Fetch([&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); });
    EXPECT_EQ(reads.Bytes(0), nullptr);
    EXPECT_EQ(memory.calls, 1);
}

TEST(RemoteReads, ValuesThatAreNoAddressesAreNeverRead) {
    FakeMemory memory;
    // Page 0 is readable here, so a null for address 0 must come from RemoteReads declining the
    // piece, not from a failed read.
    memory.readablePages = {0, 16};
    RemoteReads reads;
    reads.Add(0, 16);
    reads.Add(~uint64_t(0), 4096);   // a text index of -1, read to its page end
    // Address plus length wraps round to 55, below the start; for the piece before it the sum
    // wraps to 4095.
    reads.Add(~uint64_t(0) - 8, 64);
    // Pieces that are not read still take an index, so Add's return value is used to find this
    // one.
    const size_t real = reads.Add(16 * Page, 8);
    reads.Fetch([&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); });
    EXPECT_EQ(reads.Bytes(0), nullptr);
    EXPECT_EQ(reads.Bytes(1), nullptr);
    EXPECT_EQ(reads.Bytes(2), nullptr);
    EXPECT_NE(reads.Bytes(real), nullptr);
    EXPECT_EQ(memory.calls, 1);
}

TEST(RemoteReads, ARoundAfterClearKnowsNothingOfTheLastOne) {
    FakeMemory memory;
    memory.readablePages = {16, 40};
    RemoteReads reads;
    const auto read = [&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); };
    reads.Add(16 * Page + 8, 16);
    reads.Add(40 * Page + 8, 16);
    reads.Fetch(read);
    reads.Clear();
    // Index 0 stood for a piece on page 16 in the last round, and page 40 was read at another
    // offset, so anything left over would show as wrong bytes.
    const std::vector<Piece> pieces = {{40 * Page + 100, 8}};
    reads.Add(pieces[0].address, pieces[0].length);
    reads.Fetch(read);
    EXPECT_EQ(CheckPieces(reads, pieces, memory), "");
}

}  // namespace
