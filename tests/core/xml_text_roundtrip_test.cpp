// Randomized round trips between escaping and decoding, with a fixed seed:
// text written by EscapeText or WrapCData reads back unchanged, and decoding
// arbitrary bytes never grows or breaks anything.
#include "xml/xml_document.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 3000;

// Pieces that make references, near-references and markup likely.
const char* const Pieces[] = {
    "<", ">", "&", ";", "#", "x", "X", "a", "A", "0", "9", "\"", "'", " ", "\t", "\r\n", "]", "]]>",
    "<![CDATA[", "&amp;", "&lt;", "&#65;", "&#x4E2D;", "&agrave;", "&abcdefghij;", "&#", "-", ".",
    ":", "_", "\xD6\xD0", "\xCE\xC4", "\x81\x40", "\x81\x7E", "\xA1\xA1",
};

// Whole characters only: two-byte pieces are valid pairs of code page 936.
std::string RandomText(std::mt19937& random) {
    std::uniform_int_distribution<int> count(0, 24);
    std::uniform_int_distribution<size_t> piece(0, sizeof Pieces / sizeof Pieces[0] - 1);
    std::string text;
    for (int n = count(random); n > 0; --n) text += Pieces[piece(random)];
    return text;
}

// Any bytes but NUL, lone lead bytes included.
std::string RandomBytes(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 40);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> coin(0, 3);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        if (coin(random) == 0) text += "&#x"[byte(random) % 3];
        else text += static_cast<char>(byte(random));
    }
    return text;
}

std::string Decode(const std::string& text, DocumentFlags flags = 0) {
    return CXmlDocument::DecodeText(flags, text.data(), static_cast<int32_t>(text.size()));
}

std::string ElementTextOf(const std::string& content) {
    CXmlDocument document;
    const std::string markup = "<a>" + content + "</a>";
    document.SetDocumentText(markup.c_str());
    if (!document.FindElement("a")) return "<not found>";
    return document.GetElementText();
}

TEST(TextRoundTrip, EscapedTextDecodesToItself) {
    std::mt19937 random(20261215);
    for (int round = 0; round < Rounds; ++round) {
        const std::string text = round % 2 ? RandomText(random) : RandomBytes(random);
        for (uint32_t flags : {0u, EscapeQuotes}) {
            const std::string escaped = EscapeText(text.c_str(), flags);
            ASSERT_EQ(Decode(escaped), text) << "round " << round << " flags " << flags;
        }
    }
}

TEST(TextRoundTrip, EscapedTextIsSafeMarkup) {
    std::mt19937 random(7);
    for (int round = 0; round < Rounds; ++round) {
        const std::string text = round % 2 ? RandomText(random) : RandomBytes(random);
        for (uint32_t flags : {0u, EscapeQuotes, EscapeKeepReferences, EscapeKeepReferences | EscapeQuotes}) {
            const std::string escaped = EscapeText(text.c_str(), flags);
            // Walk by whole characters: no markup character stands alone, and
            // every '&' begins a reference that ends with ';'.
            for (size_t i = 0; i < escaped.size();) {
                const unsigned char c = static_cast<unsigned char>(escaped[i]);
                ASSERT_TRUE(c != '<' && c != '>') << "round " << round << ": " << escaped;
                if (flags & EscapeQuotes) {
                    ASSERT_TRUE(c != '"' && c != '\'') << escaped;
                }
                if (c == '&') {
                    ASSERT_NE(escaped.find(';', i), std::string::npos) << escaped;
                }
                i += (textsvc::IsLeadByte(c) && i + 1 < escaped.size()) ? 2 : 1;
            }
        }
    }
}

TEST(TextRoundTrip, DecodingNeverGrowsTheText) {
    std::mt19937 random(99);
    for (int round = 0; round < Rounds; ++round) {
        const std::string text = round % 2 ? RandomText(random) : RandomBytes(random);
        for (DocumentFlags flags : {0u, TrimWhitespace, CollapseWhitespace}) {
            const std::string decoded = Decode(text, flags);
            ASSERT_LE(decoded.size(), text.size()) << "round " << round;
            // Text without '&' and without whitespace shaping is copied as it is.
            if (flags == 0 && text.find('&') == std::string::npos) {
                ASSERT_EQ(decoded, text);
            }
        }
    }
}

TEST(TextRoundTrip, DecodingReadsOnlyItsStretch) {
    // Each stretch sits at the very end of its own allocation, without a NUL
    // after it, so that a read past its end shows under the address sanitizer.
    std::mt19937 random(555);
    const std::string edges[] = {"&", "&amp", "&#x41", "&#", "\xD6", "a\xD6", "&abcdefghi", " \t"};
    for (int round = 0; round < Rounds; ++round) {
        std::string text = round % 2 ? RandomText(random) : RandomBytes(random);
        text += edges[static_cast<size_t>(round) % (sizeof edges / sizeof edges[0])];
        std::vector<char> exact(text.begin(), text.end());
        for (DocumentFlags flags : {0u, CollapseWhitespace}) {
            const std::string decoded =
                CXmlDocument::DecodeText(flags, exact.data(), static_cast<int32_t>(exact.size()));
            ASSERT_LE(decoded.size(), text.size());
        }
    }
}

TEST(TextRoundTrip, ElementContentReadsBackUnchanged) {
    std::mt19937 random(4242);
    for (int round = 0; round < Rounds / 3; ++round) {
        const std::string text = RandomText(random);
        ASSERT_EQ(ElementTextOf(EscapeText(text.c_str(), 0)), text) << "round " << round;
        ASSERT_EQ(ElementTextOf(EscapeText(text.c_str(), EscapeQuotes)), text) << "round " << round;
        ASSERT_EQ(ElementTextOf(WrapCData(text.c_str())), text) << "round " << round;
    }
}

}  // namespace
