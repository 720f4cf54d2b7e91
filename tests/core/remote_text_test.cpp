/*
 * Checks how RemoteText collects a NUL-ended UTF-16 text from another process's memory. Each case
 * writes a text into fake pages, takes the bytes up to the page end as the first read, and hands
 * them to RemoteText with a callback for the rest. The result is compared byte for byte, and the
 * callback's calls are counted from after that first read.
 */
#include "trayicons/shell/toolbar/remote_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint64_t Page = 4096;
constexpr size_t Limit = 1024;   // bytes, as the reader reads tooltips

// Another process's memory: readable pages of zeros with texts written in.
struct FakeMemory {
    // Keyed by page number; a page without an entry is unreadable.
    std::map<uint64_t, std::vector<uint8_t>> pages;
    int calls = 0;

    void MakeReadable(uint64_t page) { pages[page].assign(Page, 0); }
    // Writes `units` UTF-16 code units of `text` (its NUL too when asked) at `address`.
    void Write(uint64_t address, const std::u16string& text, bool withNul) {
        std::u16string units = text;
        if (withNul) units += u'\0';
        // Going byte by byte lets a text cross a page end. The low byte comes first, so U+4E2D is
        // stored as 2D 4E. `pages.at` throws for a page not made readable before.
        for (size_t i = 0; i < units.size() * 2; ++i) {
            const uint64_t at = address + i;
            pages.at(at / Page)[at % Page] = uint8_t(i % 2 ? units[i / 2] >> 8 : units[i / 2] & 0xFF);
        }
    }
    bool Read(uint64_t address, void* out, size_t length) {
        ++calls;
        for (size_t i = 0; i < length; ++i) {
            const auto page = pages.find((address + i) / Page);
            // Bytes before the unreadable page are already in `out` by now; only the result tells
            // that the read failed.
            if (page == pages.end()) return false;
            static_cast<uint8_t*>(out)[i] = page->second[(address + i) % Page];
        }
        return true;
    }
    // What the reader's first read gives: the bytes to the end of the page.
    std::vector<uint8_t> FirstPage(uint64_t address) {
        // At 17 * Page - 40 this is 40 bytes; at 16 * Page + 100 the limit of 1024 is smaller than
        // the 3996 left.
        std::vector<uint8_t> bytes(std::min<size_t>(Limit, Page - address % Page));
        if (!Read(address, bytes.data(), bytes.size())) bytes.clear();
        // Only the reads RemoteText makes itself are to count.
        calls = 0;
        return bytes;
    }
};

std::string Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    return bytes;
}

TEST(RemoteText, ReadsToTheNulAcrossPagesAndNeverPastTheLimitOrUnreadableMemory) {
    const std::u16string chinese = u"\u4E2D\u6587\u63D0\u793A";
    struct Case {
        const char* name;
        std::vector<uint64_t> readablePages;
        uint64_t address;
        std::u16string text;
        bool withNul;
        std::u16string expected;
        int laterReads;   // reads past the first page's
    };
    // The 60 units at 40 bytes before a page end have 20 in the first page and need one more read.
    // 127 units and their NUL fill exactly 256 bytes, so nothing past the page is asked for. A
    // later read that fails counts as well, and the text before it is kept. From offset 3500 the
    // first page gives 596 bytes and the next read the other 428 of the 1024, which makes 512
    // units.
    const std::vector<Case> cases = {
        {"ends in its page", {16, 17}, 16 * Page + 100, u"short " + chinese, true, u"short " + chinese, 0},
        {"empty", {16}, 16 * Page + 100, u"", true, u"", 0},
        // Bytes 42 00 00 43: zero bytes side by side that are no NUL.
        {"zero bytes of two code units", {16}, 16 * Page + 100, u"\u4100B\u4300!", true, u"\u4100B\u4300!", 0},
        {"goes on in the next page", {16, 17}, 17 * Page - 40, std::u16string(60, u'y'), true,
         std::u16string(60, u'y'), 1},
        {"ends with the page, before unreadable memory", {16}, 17 * Page - 2 * 128, std::u16string(127, u'x'), true,
         std::u16string(127, u'x'), 0},
        {"runs into unreadable memory", {16}, 17 * Page - 20, std::u16string(10, u'z'), false,
         std::u16string(10, u'z'), 1},
        {"no end within the limit", {16, 17}, 16 * Page + 3500, std::u16string(600, u'w'), true,
         std::u16string(Limit / 2, u'w'), 1},
        {"no end within the limit, in one page", {16}, 16 * Page, std::u16string(600, u'v'), true,
         std::u16string(Limit / 2, u'v'), 0},
        {"its first page cannot be read", {17}, 16 * Page + 8, u"", false, u"", 0},
    };
    for (const Case& c : cases) {
        FakeMemory memory;
        for (uint64_t page : c.readablePages) memory.MakeReadable(page);
        if (!c.text.empty() || c.withNul) memory.Write(c.address, c.text, c.withNul);
        const std::vector<uint8_t> first = memory.FirstPage(c.address);
        const std::string text =
            RemoteText(c.address, first.empty() ? nullptr : first.data(), first.size(), Limit, Page,
                       [&](uint64_t address, void* out, size_t length) { return memory.Read(address, out, length); });
        EXPECT_EQ(text, Bytes(c.expected)) << c.name;
        EXPECT_EQ(memory.calls, c.laterReads) << c.name;
    }
}

}  // namespace
