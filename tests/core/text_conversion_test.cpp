// Conversions between code points, UTF-8, UTF-16 and code pages.
#include "encoding/text_encoding.h"
#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sizes, then converts into a buffer of exactly that size; checks that both
// calls agree. Returns the units produced.
template <typename Unit, typename Source>
std::vector<Unit> Convert(const char* from, const std::vector<Source>& source, const char* to,
                          bool* lossy = nullptr) {
    // The count is in units of the source, not bytes: two UTF-16 units are passed as 2.
    TextConversion conversion(from, source.data(), int32_t(source.size()));
    // Without a buffer the call only measures. It also fixes the target encoding and leaves the
    // capacity in outputCount, which is why the converting call below names no target and must use
    // the same object.
    const int32_t size = conversion.ConvertText(nullptr, to);
    EXPECT_EQ(conversion.outputCount, size);
    // The four extra units are guards holding 0x5A. The conversion is told only of the measured
    // size, so a changed guard means it wrote too far.
    std::vector<Unit> output(size_t(size) + 4, Unit(0x5A));
    const int32_t produced = conversion.ConvertText(output.data());
    EXPECT_EQ(produced, size) << from << " -> " << to;
    EXPECT_EQ(conversion.outputCount, produced);
    for (size_t i = size_t(size); i < output.size(); ++i) EXPECT_EQ(output[i], Unit(0x5A)) << "written past the size";
    output.resize(size_t(size));
    if (lossy) *lossy = conversion.lossy != 0;
    return output;
}

// A literal passed here ends at its first zero byte, and its terminator is not part of the result.
std::vector<char> Bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }
std::string Text(const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The lead byte is judged with bit 6 ignored: 0x80 counts as 0xC0 and leads two bytes, while 0xB8
// counts as 0xF8 and is no lead at all. A continuation byte may have bit 6 set too: C3 FF gives 3
// << 6 | 0x3F = 0xFF. A failure yields a single -1 for the lead and the continuations taken with
// it, so E4 B8 gives one -1, not two.
TEST(Utf8Chars, DecodeFollowsTheLeadByteRuleAndConsumesOnlyContinuations) {
    struct Case { std::string bytes; std::vector<int32_t> codePoints; };
    const Case cases[] = {
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},
        {"\xE4\xB8\xAD", {0x4E2D}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xE4\xB8", {-1}},                // cut at the end
        {"\xC3\x41", {-1, 0x41}},          // the ASCII byte is not consumed
        {"\xF8\x41", {-1, 0x41}},          // no valid lead
        {"\xB8\x41", {-1, 0x41}},
        {"\x80\x80", {0}},                 // bit 6 not looked at: 0x80 leads two bytes
        {"\xC0\x80", {0}},                 // overlong forms decode as they stand
        {"\xED\xA0\x80", {0xD800}},        // so do surrogates
        {"\xC3\xFF", {0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> decoded;
        // DecodeUtf8Char moves this cursor itself, and the loop ends only because a failed decode
        // also consumes at least one byte.
        const char* cursor = c.bytes.data();
        const char* end = cursor + c.bytes.size();
        while (cursor < end) decoded.push_back(DecodeUtf8Char(cursor, end));
        EXPECT_EQ(decoded, c.codePoints) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Chars, EncodeWritesOneToFourBytesAndCountsWithoutBuffer) {
    struct Case { uint32_t codePoint; std::string bytes; };
    const Case cases[] = {
        {0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x7FF, "\xDF\xBF"}, {0x4E2D, "\xE4\xB8\xAD"},
        {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        int32_t counted = 0;
        EncodeUtf8Char(c.codePoint, nullptr, counted);
        char buffer[8] = {};
        // Starting at 1 shows that the encoder writes at the given position and advances it: for
        // 0xE9 the bytes land in buffer[1] and buffer[2], and position ends at 3.
        int32_t position = 1;
        EncodeUtf8Char(c.codePoint, buffer, position);
        EXPECT_EQ(counted, int32_t(c.bytes.size()));
        EXPECT_EQ(position, 1 + counted);
        EXPECT_EQ(std::string(buffer + 1, size_t(counted)), c.bytes);
    }
}

TEST(ConvertText, BuiltInTransforms) {
    using U16 = std::vector<uint16_t>;
    using U32 = std::vector<uint32_t>;
    // UTF-16 to code points: either half pairs with a following nonzero unit.
    EXPECT_EQ(Convert<uint32_t>("UTF-16", U16{0xD83D, 0xDE00}, "UTF-32"), U32({0x1F600}));
    // A half at the end of the source has nothing to pair with and becomes one '?'.
    EXPECT_EQ(Convert<uint32_t>("UTF-16", U16{0x41, 0xD83D}, "UTF-32"), U32({0x41, '?'}));
    // A zero unit is never taken as the second half, so it survives as a character of its own
    // after the '?'.
    EXPECT_EQ(Convert<uint32_t>("UTF-16", U16{0xD83D, 0x0000}, "UTF-32"), U32({'?', 0}));
    // The low half is used as if it were a high one: 0x200 << 10 | 0x41 is 0x80041, and adding
    // 0x10000 gives 0x90041.
    EXPECT_EQ(Convert<uint32_t>("UTF-16", U16{0xDE00, 0x0041}, "UTF-32"),
              U32({((0xDE00u & 0x3FF) << 10 | 0x41) + 0x10000}));
    // Code points to UTF-16 and UTF-8.
    EXPECT_EQ(Convert<uint16_t>("UTF-32", U32{0x1F600, 0xE9}, "UTF-16"), U16({0xD83D, 0xDE00, 0x00E9}));
    EXPECT_EQ(Text(Convert<char>("UTF-32", U32{0xE9, 0x4E2D, 0x1F600}, "UTF-8")),
              "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // UTF-8 to code points with the lenient decoder.
    EXPECT_EQ(Convert<uint32_t>("UTF-8", Bytes("\xC3\xA9\xC3\x41\xF8\x41\xE4\xB8"), "UTF-32"),
              U32({0xE9, '?', 0x41, '?', 0x41, '?'}));
}

// The built-in transforms match names by case: UTF-16 to "UTF-32" converts in the test above, but
// to "utf-32" it gives 0 here. The empty sources keep a valid pointer, so their zero comes from
// the count alone.
TEST(ConvertText, UnsupportedPairsAndEmptySourcesGiveZero) {
    const std::vector<uint32_t> points = {0x41, 0x4E2D};
    const std::vector<char> ascii = Bytes("abc");
    const std::vector<uint16_t> units = {0x41, 0x42};
    // An untyped pointer lets one table hold sources of three unit widths; count is in units of
    // the source's own width.
    struct Case { const char* from; const void* data; int32_t count; const char* to; };
    const Case cases[] = {
        {"UTF-32", points.data(), 2, "GB2312"},
        {"UTF-32", points.data(), 2, ""},
        {"GB2312", ascii.data(), 3, "UTF-32"},
        {"", ascii.data(), 3, "UTF-32"},
        {"UTF-16BE", ascii.data(), 3, ""},      // the platform converts no 1201, 12000, 12001
        {"utf-32", ascii.data(), 3, ""},
        {"utf-32be", ascii.data(), 3, "UTF-16"},
        {"", ascii.data(), 3, "UTF-16BE"},
        {"UTF-16", units.data(), 2, "utf-32"},
        {"UTF-8", ascii.data(), 0, ""},
        {"UTF-16", units.data(), 0, "UTF-32"},
        {"UTF-32", points.data(), 0, "UTF-8"},
    };
    for (const Case& c : cases) {
        TextConversion conversion(c.from, c.data, c.count);
        EXPECT_EQ(conversion.ConvertText(nullptr, c.to), 0) << c.from << " -> " << c.to;
        EXPECT_EQ(conversion.outputCount, 0);
    }
}

// Each of the two characters takes three bytes in UTF-8. With room for 4, the first would fit and
// the second would need bytes 3 to 5, so its middle byte would land in buffer[4]. The call must
// report 0 rather than a partial count.
TEST(ConvertText, ConvertingCallNeverWritesPastItsCapacity) {
    const std::vector<uint32_t> points = {0x4E2D, 0x4E2D};
    TextConversion conversion("UTF-32", points.data(), 2);
    conversion.ConvertText(nullptr, "UTF-8");
    ASSERT_EQ(conversion.outputCount, 6);
    char buffer[8] = {};
    // outputCount is also an input: the converting call reads it as the capacity of the buffer.
    conversion.outputCount = 4;
    EXPECT_EQ(conversion.ConvertText(buffer), 0);
    EXPECT_EQ(buffer[4], 0);
}

TEST(ConvertText, CodePagesThroughThePlatform) {
    const bool ansi936 = textsvc::AnsiCodePage() == 936;
    const std::string zhong936 = "\xD6\xD0";        // 中 in code page 936
    const std::string zhongUtf8 = "\xE4\xB8\xAD";
    // Starts as true so that the first EXPECT_FALSE cannot pass on the initial value.
    bool lossy = true;

    EXPECT_EQ(Text(Convert<char>("GB2312", Bytes(zhong936), "UTF-8", &lossy)), zhongUtf8);
    EXPECT_FALSE(lossy);   // UTF-8 never reports loss
    EXPECT_EQ(Text(Convert<char>("UTF-8", Bytes(zhongUtf8), "gbk", &lossy)), zhong936);
    EXPECT_FALSE(lossy);
    // The loss is counted by character, not by byte: the two-byte character becomes a single '?'.
    EXPECT_EQ(Text(Convert<char>("GB2312", Bytes("a" + zhong936), "windows-1252", &lossy)), "a?");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(Convert<uint16_t>("GB2312", Bytes(zhong936 + "A"), "UTF-16"), std::vector<uint16_t>({0x4E2D, 0x41}));
    EXPECT_EQ(Text(Convert<char>("UTF-16", std::vector<uint16_t>{0x4E2D, 0xE9}, "iso-8859-1", &lossy)), "?\xE9");
    EXPECT_TRUE(lossy);
    EXPECT_EQ(Text(Convert<char>("latin1", Bytes("\xE9"), "UTF-8", &lossy)), "\xC3\xA9");

    // The working encoding, and an unlisted name that stands for it.
    const std::string expected = ansi936 ? zhong936 : "?";
    EXPECT_EQ(Text(Convert<char>("UTF-8", Bytes(zhongUtf8), "", &lossy)), expected);
    EXPECT_EQ(lossy, !ansi936);
    EXPECT_EQ(Text(Convert<char>("UTF-8", Bytes(zhongUtf8), "no-such-encoding")), expected);
    // Off code page 936 the source is already "?", so converting back cannot restore the
    // character.
    EXPECT_EQ(Text(Convert<char>("no-such-encoding", Bytes(expected), "UTF-8")), ansi936 ? zhongUtf8 : "?");

    // The strict platform decoder: one replacement character per bad part.
    EXPECT_EQ(Convert<uint16_t>("UTF-8", Bytes("\xD6\xD0\xCE\xC4"), "UTF-16"),
              std::vector<uint16_t>({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}));
    // A sequence cut short is one bad part although it has two bytes. Above, no byte is followed
    // by a continuation, so each of the four is a part of its own.
    EXPECT_EQ(Convert<uint16_t>("UTF-8", Bytes("a\xE4\xB8"), "UTF-16"), std::vector<uint16_t>({0x61, 0xFFFD}));
    // These bytes are good code page 936 text but are labelled UTF-8. Each decodes to U+FFFD,
    // which the target cannot hold, hence four '?' and a reported loss.
    EXPECT_EQ(Text(Convert<char>("UTF-8", Bytes("\xD6\xD0\xCE\xC4"), "GB2312", &lossy)), "????");
    EXPECT_TRUE(lossy);
}

TEST(ConvertText, SizingThenConvertingGivesExactlyTheSizeForEveryKindOfRow) {
    // Mixes ASCII with double-byte characters, so byte and character counts differ: 15 bytes, 12
    // characters. For iso-2022-jp the measured size must also cover the escape sequences that
    // switch character sets.
    const std::string mixed936 = "abc \xD6\xD0\xCE\xC4 <&> \xA3\xAC";
    struct Case { const char* from; const char* to; };
    const Case cases[] = {
        {"GB2312", "UTF-8"}, {"GB2312", "UTF-16"}, {"GB2312", ""}, {"GB2312", "cp1252"},
        {"GB2312", "shift_jis"}, {"GB2312", "korean"}, {"GB2312", "big5"}, {"GB2312", "iso-2022-jp"},
    };
    for (const Case& c : cases) {
        TextConversion conversion(c.from, mixed936.data(), int32_t(mixed936.size()));
        const int32_t size = conversion.ConvertText(nullptr, c.to);
        // size counts units of the target, while this buffer is in bytes. UTF-16 needs two bytes
        // per unit, so its 12 units take 24 of the 26 bytes.
        std::vector<char> buffer(size_t(size) * 2 + 2);
        EXPECT_EQ(conversion.ConvertText(buffer.data()), size) << c.to;
    }
}

}  // namespace
