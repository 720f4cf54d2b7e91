// Decoding character data: references into the ANSI code page, the named
// reference table, and the whitespace options.
#include "xml/entity_table.h"
#include "xml/xml_document.h"

#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

std::string Decode(const std::string& input, DocumentFlags flags = 0) {
    return CXmlDocument::DecodeText(flags, input.data(), static_cast<int32_t>(input.size()));
}

bool Is936() { return textsvc::AnsiCodePage() == 936; }

// --- The table of named references -----------------------------------------

TEST(NamedReferenceTable, HoldsTheHtml401SetAndApos) {
    ASSERT_EQ(NamedReferenceCount, 253u);
    // A digest of "name=code;" over the table in its order, taken from an
    // independent list of the HTML 4.01 references: any wrong, missing or
    // misplaced entry changes it.
    uint64_t digest = 0xcbf29ce484222325ull;
    uint32_t codeSum = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < NamedReferenceCount; ++i) {
        const std::string entry =
            std::string(NamedReferences[i].name) + "=" + std::to_string(NamedReferences[i].codePoint) + ";";
        for (unsigned char b : entry) digest = (digest ^ b) * 0x100000001b3ull;
        codeSum += NamedReferences[i].codePoint;
        names.insert(NamedReferences[i].name);
    }
    EXPECT_EQ(names.size(), 253u);
    EXPECT_EQ(codeSum, 868281u);
    EXPECT_EQ(digest, 0xe0f7bfba1cc61e35ull);
}

TEST(NamedReferenceTable, SixtyFourNamesPairUpByLetterCase) {
    std::set<std::string> folded;
    for (size_t i = 0; i < NamedReferenceCount; ++i) {
        std::string name = NamedReferences[i].name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        folded.insert(name);
    }
    EXPECT_EQ(NamedReferenceCount - folded.size(), 64u);
}

TEST(NamedReferenceTable, LookUpFoldsCaseAndPrefersTheCapitalForm) {
    struct Case {
        const char* name;
        uint32_t codePoint;
    };
    const Case cases[] = {
        {"amp", 0x26},      {"AMP", 0x26},       {"lt", 0x3C},        {"gt", 0x3E},
        {"quot", 0x22},     {"apos", 0x27},      {"nbsp", 0xA0},      {"copy", 0xA9},
        {"iquest", 0xBF},   {"times", 0xD7},     {"szlig", 0xDF},     {"divide", 0xF7},
        {"agrave", 0xC0},   {"Agrave", 0xC0},    {"AGRAVE", 0xC0},    {"aelig", 0xC6},
        {"eth", 0xD0},      {"thorn", 0xDE},     {"yuml", 0x178},     {"fnof", 0x192},
        {"alpha", 0x391},   {"omega", 0x3A9},    {"sigmaf", 0x3C2},   {"sigma", 0x3A3},
        {"thetasym", 0x3D1}, {"upsih", 0x3D2},   {"piv", 0x3D6},      {"bull", 0x2022},
        {"hellip", 0x2026}, {"prime", 0x2033},   {"oline", 0x203E},   {"frasl", 0x2044},
        {"weierp", 0x2118}, {"image", 0x2111},   {"real", 0x211C},    {"trade", 0x2122},
        {"alefsym", 0x2135}, {"larr", 0x21D0},   {"crarr", 0x21B5},   {"darr", 0x21D3},
        {"forall", 0x2200}, {"empty", 0x2205},   {"ni", 0x220B},      {"lowast", 0x2217},
        {"there4", 0x2234}, {"sim", 0x223C},     {"sdot", 0x22C5},    {"lceil", 0x2308},
        {"rfloor", 0x230B}, {"lang", 0x2329},    {"rang", 0x232A},    {"loz", 0x25CA},
        {"spades", 0x2660}, {"diams", 0x2666},   {"oelig", 0x152},    {"scaron", 0x160},
        {"circ", 0x2C6},    {"tilde", 0x2DC},    {"ensp", 0x2002},    {"thinsp", 0x2009},
        {"zwnj", 0x200C},   {"rlm", 0x200F},     {"mdash", 0x2014},   {"sbquo", 0x201A},
        {"bdquo", 0x201E},  {"dagger", 0x2021},  {"permil", 0x2030},  {"rsaquo", 0x203A},
        {"euro", 0x20AC},
        // Not references: unknown, a prefix, too long, empty.
        {"zz", 0},          {"am", 0},           {"ampx", 0},         {"thetasymx", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookUpNamedReference(c.name, std::strlen(c.name)), c.codePoint) << c.name;
    // The length counts, not a NUL: "lt" followed by more bytes is not "lt".
    EXPECT_EQ(LookUpNamedReference("lt\0x", 4), 0u);
    EXPECT_EQ(LookUpNamedReference("ltx", 2), 0x3Cu);
}

// --- References ---------------------------------------------------------------

struct DecodeCase {
    const char* input;
    const char* expected936;    // under code page 936
    const char* expected1252;   // under code page 1252
};

// The same in every code page: ASCII results and references left as written.
const DecodeCase PortableCases[] = {
    {"", "", ""},
    {"plain text", "plain text", "plain text"},
    {"x &amp; y", "x & y", "x & y"},
    {"&#65;&#x42;&#X43;&AMP;", "ABC&", "ABC&"},
    {"&lt;&gt;&quot;&apos;&LT;", "<>\"'<", "<>\"'<"},
    {"&amp;amp;", "&amp;", "&amp;"},
    // Unusable references stay literal; copying resumes right after the '&'.
    {"&#0;&zz;&#65", "&#0;&zz;&#65", "&#0;&zz;&#65"},
    {"&abcdefghij;", "&abcdefghij;", "&abcdefghij;"},   // a 10-byte name
    {"&#00000065;", "A", "A"},                          // a 9-byte name is read
    {"&#000000065;", "&#000000065;", "&#000000065;"},   // a 10-byte one is not
    {"&;", "&;", "&;"},
    {"&", "&", "&"},
    {"a & b", "a & b", "a & b"},
    {"&amp", "&amp", "&amp"},
    {"&&amp;", "&&", "&&"},
    {"&#;&#x;&#xg;", "&#;&#x;&#xg;", "&#;&#x;&#xg;"},
    // Number conversion rules: whitespace, sign, "0x", stop at a non-digit.
    {"&# 65;&#x0x41;&#+66;&#65abc;&#x41g;", "AABAA", "AABAA"},
    {"&#-65;&#x-41;", "&#-65;&#x-41;", "&#-65;&#x-41;"},
    // Outside the BMP, surrogates and unassigned: no character in either page.
    {"&#x1F600;&#128512;", "&#x1F600;&#128512;", "&#x1F600;&#128512;"},
    {"&#xD800;&#xDC00;&#xFFFF;", "&#xD800;&#xDC00;&#xFFFF;", "&#xD800;&#xDC00;&#xFFFF;"},
    {"&#x7FFFFFF;", "&#x7FFFFFF;", "&#x7FFFFFF;"},
    {"&#10;&#9;", "\n\t", "\n\t"},
};

// Named and numeric references whose character exists in one page only.
const DecodeCase CodePageCases[] = {
    {"&agrave;&Agrave;", "&agrave;&Agrave;", "\xC0\xC0"},   // capital form U+00C0
    {"&eacute;&#233;", "&eacute;\xA8\xA6", "\xC9\xE9"},     // "eacute" is U+00C9
    {"&nbsp;&copy;", "&nbsp;&copy;", "\xA0\xA9"},
    {"&yuml;&dagger;&eth;", "&yuml;&dagger;&eth;", "\x9F\x87\xD0"},
    {"&euro;", "\x80", "\x80"},
    {"&hellip;&ldquo;&times;", "\xA1\xAD\xA1\xB0\xA1\xC1", "\x85\x93\xD7"},
    {"&alpha;&Sigma;&prime;", "\xA6\xA1\xA6\xB2\xA1\xE5", "&alpha;&Sigma;&prime;"},
    {"&#x4E2D;&#20013;", "\xD6\xD0\xD6\xD0", "&#x4E2D;&#20013;"},
    {"&sigmaf;&hearts;", "&sigmaf;&hearts;", "&sigmaf;&hearts;"},
    // A byte of 0x80 or above ends a name: the '&' is literal.
    {"&\xD6\xD0;", "&\xD6\xD0;", "&\xD6\xD0;"},
    // The scan moves by whole characters: after a lead byte, '&' is a trail byte.
    {"\x81&amp;", "\x81&amp;", "\x81&"},
};

void CheckDecodeCases(const DecodeCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char* expected = Is936() ? cases[i].expected936 : cases[i].expected1252;
        EXPECT_EQ(Decode(cases[i].input), expected) << "input: " << cases[i].input;
    }
}

TEST(DecodeText, ReferencesInEveryCodePage) {
    CheckDecodeCases(PortableCases, sizeof PortableCases / sizeof PortableCases[0]);
}

TEST(DecodeText, ReferencesDependOnTheCodePage) {
    CheckDecodeCases(CodePageCases, sizeof CodePageCases / sizeof CodePageCases[0]);
}

TEST(DecodeText, EveryNamedReferenceDecodesOrStaysLiteral) {
    // Each name gives its capital form's character, or, where the code page
    // has none, stays as written; never anything else, never longer.
    for (size_t i = 0; i < NamedReferenceCount; ++i) {
        const std::string reference = std::string("&") + NamedReferences[i].name + ";";
        const std::string decoded = Decode(reference);
        const uint32_t codePoint = LookUpNamedReference(NamedReferences[i].name, std::strlen(NamedReferences[i].name));
        const char16_t unit = static_cast<char16_t>(codePoint);
        char bytes[8];
        bool usedDefault = false;
        const int n = textsvc::WideToMultiByte(0, textsvc::NoBestFitChars, &unit, 1, bytes, sizeof bytes, &usedDefault);
        if (n > 0 && !usedDefault)
            EXPECT_EQ(decoded, std::string(bytes, static_cast<size_t>(n))) << reference;
        else
            EXPECT_EQ(decoded, reference);
    }
}

TEST(DecodeText, OnlyTheGivenStretchIsRead) {
    const std::string text = "&amp;&lt;";
    EXPECT_EQ(CXmlDocument::DecodeText(0, text.data(), 4), "&amp");   // the ';' lies outside
    EXPECT_EQ(CXmlDocument::DecodeText(0, text.data(), 5), "&");
    EXPECT_EQ(CXmlDocument::DecodeText(0, text.data(), 0), "");
    EXPECT_EQ(CXmlDocument::DecodeText(0, nullptr, 0), "");
    // A lead byte at the end of the stretch is copied alone, not with the byte after it.
    const std::string lead = "a\xD6\xD0";
    EXPECT_EQ(CXmlDocument::DecodeText(0, lead.data(), 2), "a\xD6");
    // NUL bytes inside the stretch are data.
    EXPECT_EQ(Decode(std::string("a\0&#66;", 7)), std::string("a\0B", 3));
}

// --- Whitespace -----------------------------------------------------------------

TEST(DecodeText, WhitespaceOptions) {
    struct Case {
        const char* input;
        const char* plain;
        const char* trimmed;
        const char* collapsed;
    };
    const Case cases[] = {
        {"  x  y  ", "  x  y  ", "x  y", "x y"},
        {"\t\r\n x \t\r\ny\n", "\t\r\n x \t\r\ny\n", "x \t\r\ny", "x y"},
        {" \t\r\n ", " \t\r\n ", "", ""},
        {"&#32;x", " x", " x", " x"},                 // a reference counts as text
        {"x &#32; ", "x   ", "x  ", "x  "},
        {"a\xA0" "b", "a\xA0" "b", "a\xA0" "b", "a\xA0" "b"},   // only tab, LF, CR and space
        {"& x ", "& x ", "& x", "& x"},               // a literal '&' is text
        {"\x0B\x0C", "\x0B\x0C", "\x0B\x0C", "\x0B\x0C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.input), c.plain) << c.input;
        EXPECT_EQ(Decode(c.input, TrimWhitespace), c.trimmed) << c.input;
        EXPECT_EQ(Decode(c.input, CollapseWhitespace), c.collapsed) << c.input;
        EXPECT_EQ(Decode(c.input, TrimWhitespace | CollapseWhitespace), c.collapsed) << c.input;
    }
}

TEST(DecodeText, WhitespaceRulesSeeWholeCharacters) {
    // In code page 936 "\x81 " is one character, not a byte and a space.
    EXPECT_EQ(Decode("\x81 ", TrimWhitespace), Is936() ? "\x81 " : "\x81");
    EXPECT_EQ(Decode(" \xD6\xD0  \xCE\xC4 ", CollapseWhitespace), "\xD6\xD0 \xCE\xC4");
}

}  // namespace
