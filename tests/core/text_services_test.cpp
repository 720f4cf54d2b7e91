// The text services give what the Win32 conversions give. The same cases run
// natively (our own tables) and under Wine (the real calls).
#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Units = std::vector<char16_t>;

// Measures first with a null buffer, then converts into exactly that many units. The inner check
// makes every case that produces output also prove that the measuring and the writing call agree
// on the size. A result of 0 gives an empty vector, so a failed call and empty input look the same
// to the caller.
Units ToWide(unsigned codePage, const std::string& bytes, unsigned flags = 0) {
    const int size = textsvc::MultiByteToWide(codePage, flags, bytes.data(), int(bytes.size()), nullptr, 0);
    Units units(size_t(size > 0 ? size : 0));
    if (size > 0) {
        EXPECT_EQ(textsvc::MultiByteToWide(codePage, flags, bytes.data(), int(bytes.size()), units.data(), size),
                  size);
    }
    return units;
}

struct Narrow {
    std::string bytes;
    bool usedDefault;
};

// Works in the same two steps as ToWide. Both calls receive the flag, so the value returned comes
// from the writing call when there is output, and from the measuring call when the size is 0.
Narrow ToBytes(unsigned codePage, const Units& units, unsigned flags = 0) {
    bool used = false;
    const int size = textsvc::WideToMultiByte(codePage, flags, units.data(), int(units.size()), nullptr, 0, &used);
    std::string bytes(size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        EXPECT_EQ(textsvc::WideToMultiByte(codePage, flags, units.data(), int(units.size()), &bytes[0], size, &used),
                  size);
    }
    return {bytes, used};
}

// The number of U+FFFD units shows how many bytes each replacement covers. In E4 B8 41 the lead
// byte and its valid continuation share one, and 41 survives as 'A'. In F4 90 80 80 the lead takes
// 90 with it and the two remaining bytes get one each, which makes three. In D6 D0 CE C4 no byte
// is followed by a continuation byte, so there are four.
TEST(TextServices, Utf8DecoderReplacesEachIllFormedPart) {
    struct Case { std::string bytes; Units units; };
    const Case cases[] = {
        {"\xD6\xD0\xCE\xC4", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},   // GBK bytes read as UTF-8
        {"a\xE4\xB8", {'a', 0xFFFD}},                              // cut at the end: one
        {"\xE4\xB8\x41", {0xFFFD, 'A'}},
        {"\xC3", {0xFFFD}},
        {"\xC0\x80", {0xFFFD, 0xFFFD}},                            // no overlong two-byte form
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD}},                        // surrogate: lead and next together
        {"\xE0\x80\x80", {0xFFFD, 0xFFFD}},
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xFE\xFF", {0xFFFD, 0xFFFD}},
        {"\xEF\xBB\xBF" "A", {0xFEFF, 'A'}},                       // a mark is an ordinary character
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToWide(65001, c.bytes), c.units) << testing::PrintToString(c.bytes);
    // With this flag the unfinished sequence fails the whole call instead of becoming U+FFFD. The
    // error is read at once, while it still belongs to this call.
    EXPECT_EQ(textsvc::MultiByteToWide(65001, textsvc::ErrInvalidChars, "\xC3", 1, nullptr, 0), 0);
    EXPECT_EQ(textsvc::LastError(), textsvc::ErrorNoUnicodeTranslation);
}

// A high surrogate without its partner becomes U+FFFD (EF BF BD), and the unit after it is still
// encoded by itself. A proper pair is joined first: D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200
// = 0x1F600, which takes four bytes.
TEST(TextServices, Utf8EncoderReplacesLoneSurrogates) {
    EXPECT_EQ(ToBytes(65001, {0xD800, 'A'}).bytes, "\xEF\xBF\xBD" "A");
    EXPECT_EQ(ToBytes(65001, {0xDC00}).bytes, "\xEF\xBF\xBD");
    EXPECT_EQ(ToBytes(65001, {0xD83D, 0xDE00}).bytes, "\xF0\x9F\x98\x80");
}

// The loss flag reports only use of the default character, not every change to the text. On 1252,
// U+0100 turns into a plain A and the flag stays false. Code that must not accept such lookalikes
// has to pass NoBestFitChars, which turns U+FF0C from a comma into a reported '?'.
TEST(TextServices, DefaultCharacterBestFitAndLossReport) {
    struct Case { unsigned codePage; unsigned flags; Units units; std::string bytes; bool usedDefault; };
    const Case cases[] = {
        {1252, 0, {0x4E2D}, "?", true},
        {1252, 0, {0xE9, 0x20AC}, "\xE9\x80", false},
        {1252, 0, {0xFF0C, 0x0100}, ",A", false},             // best fit, not a loss
        {1252, textsvc::NoBestFitChars, {0xFF0C}, "?", true},
        {1252, 0, {0xD83D, 0xDE00}, "??", true},               // one default per unit
        {28591, 0, {0xE9, 0x0100}, "\xE9" "A", false},
        {28591, 0, {0x20AC}, "?", true},
        {936, 0, {0x4E2D, 0xFF0C, 0xE9}, "\xD6\xD0\xA3\xAC\xA8\xA6", false},
        {936, 0, {0x20AC, 0xE000}, "\x80\xAA\xA1", false},     // euro sign; user-defined area
        {936, 0, {0x0E01}, "?", true},
        {936, 0, {0x00C0}, "\xA8\xA4", false},                // best fit to the small letter
        {936, 0, {0xD83D, 0xDE00}, "??", true},
        {932, 0, {0x4E2D, 0xFF76}, "\x92\x86\xB6", false},
        {949, 0, {0xD55C, 0x4E2D}, "\xC7\xD1\xF1\xE9", false},
    };
    for (const Case& c : cases) {
        const Narrow narrow = ToBytes(c.codePage, c.units, c.flags);
        EXPECT_EQ(narrow.bytes, c.bytes) << c.codePage << " " << testing::PrintToString(c.units);
        EXPECT_EQ(narrow.usedDefault, c.usedDefault) << c.codePage << " " << testing::PrintToString(c.units);
    }
}

// The unit counts show how many bytes were taken at a time. On 932, A0 B6 FD are three single
// bytes and give three units, the outer two in the private use area. On 1252 the bytes 81 and 9D
// have no printable character and keep their own value.
TEST(TextServices, CodePageBytesToUtf16) {
    struct Case { unsigned codePage; std::string bytes; Units units; };
    const Case cases[] = {
        {936, "\xD6\xD0" "A", {0x4E2D, 'A'}},
        {936, "\x80\xFF", {0x20AC, 0xF8F5}},
        {936, "\xAA\xA1", {0xE000}},
        {936, "\x81", {'?'}},                          // a lead byte at the end
        {936, "\x81\x20" "A", {'?', 'A'}},             // an invalid pair takes both bytes
        {932, "\x81\x20" "A", {0x30FB, 'A'}},          // 932's own default character
        {932, "\xA0\xB6\xFD", {0xF8F0, 0xFF76, 0xF8F1}},
        {949, "\xC7\xD1", {0xD55C}},
        {1252, "\x80\x81\x9D\xE9", {0x20AC, 0x81, 0x9D, 0xE9}},
        {28591, "\x80\xE9", {0x80, 0xE9}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToWide(c.codePage, c.bytes), c.units) << c.codePage << testing::PrintToString(c.bytes);
}

// These are the UTF-16 and UTF-32 code pages in both byte orders. The output buffer has ample room
// for two units, so the 0 from the second call means refusal and not lack of space.
TEST(TextServices, UnsupportedCodePagesGiveZero) {
    const char bytes[] = {'a', 0, 'b', 0};
    const char16_t units[] = {'a', 'b'};
    char out[16];
    for (unsigned codePage : {1200u, 1201u, 12000u, 12001u}) {
        EXPECT_EQ(textsvc::MultiByteToWide(codePage, 0, bytes, 4, nullptr, 0), 0) << codePage;
        EXPECT_EQ(textsvc::WideToMultiByte(codePage, 0, units, 2, out, sizeof out, nullptr), 0) << codePage;
    }
}

TEST(TextServices, DefaultUsedRequestRefusedWhereWindowsRefusesIt) {
    const char16_t units[] = {'a', 0x4E2D};
    char out[16];
    // Starts as true so that the first refused call has to write false itself; an untouched flag
    // would fail the check.
    bool used = true;
    // It is the request for the flag that is refused, not the text: 54936 is GB18030, which can
    // encode both units.
    for (unsigned codePage : {50220u, 52936u, 54936u, 57002u}) {
        EXPECT_EQ(textsvc::WideToMultiByte(codePage, 0, units, 2, out, sizeof out, &used), 0) << codePage;
        EXPECT_FALSE(used);
    }
    // UTF-8 takes the request through this layer and never reports loss.
    EXPECT_EQ(textsvc::WideToMultiByte(65001, 0, units, 2, out, sizeof out, &used), 4);
    EXPECT_FALSE(used);
}

// A short buffer gives 0, not a count of what did fit. Two U+4E2D need four bytes on 936, so three
// bytes would hold one whole character, yet the call still fails.
TEST(TextServices, TooSmallBufferFailsAndEmptyInputIsAnError) {
    char16_t one[1];
    EXPECT_EQ(textsvc::MultiByteToWide(936, 0, "ab", 2, one, 1), 0);
    EXPECT_EQ(textsvc::LastError(), textsvc::ErrorInsufficientBuffer);
    const char16_t two[] = {0x4E2D, 0x4E2D};
    char three[3];
    EXPECT_EQ(textsvc::WideToMultiByte(936, 0, two, 2, three, 3, nullptr), 0);
    EXPECT_EQ(textsvc::LastError(), textsvc::ErrorInsufficientBuffer);
    // Zero is also the answer for empty input, so a caller that may hold empty text has to deal
    // with that case apart from real failures.
    EXPECT_EQ(textsvc::MultiByteToWide(936, 0, "", 0, nullptr, 0), 0);
}

}  // namespace

// The order of names with numbers in them, as a table that the system's
// logical comparison and the portable rule both answer alike.
TEST(TextServices, LogicalOrderComparesRunsOfDigitsByValueAndIgnoresCase) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int order;   // -1: a first, 0: equal, 1: b first
    };
    // Runs of digits compare as numbers and the rest as text, from left to right: in x2y9 and
    // x2y10 the runs 2 and 2 tie, y ties, and 9 < 10 decides. A string that is a prefix of the
    // other comes first, as with "item" and "item 1".
    const Case cases[] = {
        {u"item 46", u"item 152", -1},
        {u"item 152", u"item 258", -1},
        {u"item 9", u"item 10", -1},
        {u"App3.exe", u"app10.exe", -1},
        {u"x2y9", u"x2y10", -1},
        {u"C:\\many\\App03.exe", u"C:\\many\\App12.exe", -1},
        {u"abc", u"ABD", -1},
        {u"Same", u"same", 0},
        {u"item", u"item 1", -1},
        {u"", u"a", -1},
        {u"2", u"10", -1},
    };
    // Only the sign of the result has a meaning, so any negative or positive value is accepted.
    auto sign = [](int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(textsvc::CompareLogical(c.a, c.b)), c.order) << "a=" << std::u16string(c.a).size();
        // Swapping the arguments must flip the sign, and equal names must stay 0 both ways;
        // sorting with this comparison depends on that.
        EXPECT_EQ(sign(textsvc::CompareLogical(c.b, c.a)), -c.order);
    }
}
