// The named character references: the HTML 4.01 set (Latin-1, symbols and
// Greek, special characters) and "apos".
#include "xml/entity_table.h"

namespace {

// Constexpr because TableIsOrdered runs it at compile time, and independent of any locale. Bytes
// outside A to Z pass unchanged, so digits as in "frac12" still take part in the comparison.
constexpr char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Compares a table name with `length` bytes of `name`, ASCII letters folded.
constexpr int CompareFolded(const char* tableName, const char* name, size_t length) {
    // The sign tells where the table name stands relative to the looked-up name: negative before
    // it, positive after it. "sube" against "sum" differs at index 2, where 'b' is below 'm', so
    // the result is -1.
    for (size_t i = 0; i < length; ++i) {
        // Compared as unsigned bytes, so a byte from 0x80 up sorts above every ASCII letter
        // whether or not plain char is signed.
        const unsigned char a = static_cast<unsigned char>(FoldAscii(tableName[i]));
        const unsigned char b = static_cast<unsigned char>(FoldAscii(name[i]));
        // This test must come before the equality test: a NUL inside the looked-up name would
        // otherwise match the terminator, and the loop would read on behind the end of the table
        // name.
        if (a == '\0') return -1;   // the table name is shorter (even if name[i] is NUL)
        if (a != b) return a < b ? -1 : 1;
    }
    // All length bytes matched, so the names are equal only if the table name ends here too.
    // "sup1" against "sup" finds '1' at index 3 and gives 1, which keeps a mere prefix from
    // counting as a match.
    return tableName[length] == '\0' ? 0 : 1;
}

// A length count that can be evaluated at compile time, for the order check below.
constexpr size_t NameLength(const char* name) {
    size_t n = 0;
    while (name[n]) ++n;
    return n;
}

}  // namespace

// Sorted by the folded name; of a case pair the form with a capital comes
// first, so that the lookup meets it first.
constexpr NamedReference NamedReferences[] = {
    {"Aacute", 0x00C1}, {"aacute", 0x00E1}, {"Acirc", 0x00C2}, {"acirc", 0x00E2},
    {"acute", 0x00B4}, {"AElig", 0x00C6}, {"aelig", 0x00E6}, {"Agrave", 0x00C0},
    {"agrave", 0x00E0}, {"alefsym", 0x2135}, {"Alpha", 0x0391}, {"alpha", 0x03B1}, {"amp", 0x0026},
    {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x0027}, {"Aring", 0x00C5}, {"aring", 0x00E5},
    {"asymp", 0x2248}, {"Atilde", 0x00C3}, {"atilde", 0x00E3}, {"Auml", 0x00C4}, {"auml", 0x00E4},
    {"bdquo", 0x201E}, {"Beta", 0x0392}, {"beta", 0x03B2}, {"brvbar", 0x00A6}, {"bull", 0x2022},
    {"cap", 0x2229}, {"Ccedil", 0x00C7}, {"ccedil", 0x00E7}, {"cedil", 0x00B8}, {"cent", 0x00A2},
    {"Chi", 0x03A7}, {"chi", 0x03C7}, {"circ", 0x02C6}, {"clubs", 0x2663}, {"cong", 0x2245},
    {"copy", 0x00A9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0x00A4}, {"Dagger", 0x2021},
    {"dagger", 0x2020}, {"dArr", 0x21D3}, {"darr", 0x2193}, {"deg", 0x00B0}, {"Delta", 0x0394},
    {"delta", 0x03B4}, {"diams", 0x2666}, {"divide", 0x00F7}, {"Eacute", 0x00C9},
    {"eacute", 0x00E9}, {"Ecirc", 0x00CA}, {"ecirc", 0x00EA}, {"Egrave", 0x00C8},
    {"egrave", 0x00E8}, {"empty", 0x2205}, {"emsp", 0x2003}, {"ensp", 0x2002}, {"Epsilon", 0x0395},
    {"epsilon", 0x03B5}, {"equiv", 0x2261}, {"Eta", 0x0397}, {"eta", 0x03B7}, {"ETH", 0x00D0},
    {"eth", 0x00F0}, {"Euml", 0x00CB}, {"euml", 0x00EB}, {"euro", 0x20AC}, {"exist", 0x2203},
    {"fnof", 0x0192}, {"forall", 0x2200}, {"frac12", 0x00BD}, {"frac14", 0x00BC},
    {"frac34", 0x00BE}, {"frasl", 0x2044}, {"Gamma", 0x0393}, {"gamma", 0x03B3}, {"ge", 0x2265},
    {"gt", 0x003E}, {"hArr", 0x21D4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026},
    {"Iacute", 0x00CD}, {"iacute", 0x00ED}, {"Icirc", 0x00CE}, {"icirc", 0x00EE},
    {"iexcl", 0x00A1}, {"Igrave", 0x00CC}, {"igrave", 0x00EC}, {"image", 0x2111},
    {"infin", 0x221E}, {"int", 0x222B}, {"Iota", 0x0399}, {"iota", 0x03B9}, {"iquest", 0x00BF},
    {"isin", 0x2208}, {"Iuml", 0x00CF}, {"iuml", 0x00EF}, {"Kappa", 0x039A}, {"kappa", 0x03BA},
    {"Lambda", 0x039B}, {"lambda", 0x03BB}, {"lang", 0x2329}, {"laquo", 0x00AB}, {"lArr", 0x21D0},
    {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A},
    {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018},
    {"lt", 0x003C}, {"macr", 0x00AF}, {"mdash", 0x2014}, {"micro", 0x00B5}, {"middot", 0x00B7},
    {"minus", 0x2212}, {"Mu", 0x039C}, {"mu", 0x03BC}, {"nabla", 0x2207}, {"nbsp", 0x00A0},
    {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0x00AC}, {"notin", 0x2209},
    {"nsub", 0x2284}, {"Ntilde", 0x00D1}, {"ntilde", 0x00F1}, {"Nu", 0x039D}, {"nu", 0x03BD},
    {"Oacute", 0x00D3}, {"oacute", 0x00F3}, {"Ocirc", 0x00D4}, {"ocirc", 0x00F4},
    {"OElig", 0x0152}, {"oelig", 0x0153}, {"Ograve", 0x00D2}, {"ograve", 0x00F2},
    {"oline", 0x203E}, {"Omega", 0x03A9}, {"omega", 0x03C9}, {"Omicron", 0x039F},
    {"omicron", 0x03BF}, {"oplus", 0x2295}, {"or", 0x2228}, {"ordf", 0x00AA}, {"ordm", 0x00BA},
    {"Oslash", 0x00D8}, {"oslash", 0x00F8}, {"Otilde", 0x00D5}, {"otilde", 0x00F5},
    {"otimes", 0x2297}, {"Ouml", 0x00D6}, {"ouml", 0x00F6}, {"para", 0x00B6}, {"part", 0x2202},
    {"permil", 0x2030}, {"perp", 0x22A5}, {"Phi", 0x03A6}, {"phi", 0x03C6}, {"Pi", 0x03A0},
    {"pi", 0x03C0}, {"piv", 0x03D6}, {"plusmn", 0x00B1}, {"pound", 0x00A3}, {"Prime", 0x2033},
    {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D}, {"Psi", 0x03A8}, {"psi", 0x03C8},
    {"quot", 0x0022}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0x00BB}, {"rArr", 0x21D2},
    {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0x00AE},
    {"rfloor", 0x230B}, {"Rho", 0x03A1}, {"rho", 0x03C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A},
    {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"Scaron", 0x0160}, {"scaron", 0x0161}, {"sdot", 0x22C5},
    {"sect", 0x00A7}, {"shy", 0x00AD}, {"Sigma", 0x03A3}, {"sigma", 0x03C3}, {"sigmaf", 0x03C2},
    {"sim", 0x223C}, {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211},
    {"sup", 0x2283}, {"sup1", 0x00B9}, {"sup2", 0x00B2}, {"sup3", 0x00B3}, {"supe", 0x2287},
    {"szlig", 0x00DF}, {"Tau", 0x03A4}, {"tau", 0x03C4}, {"there4", 0x2234}, {"Theta", 0x0398},
    {"theta", 0x03B8}, {"thetasym", 0x03D1}, {"thinsp", 0x2009}, {"THORN", 0x00DE},
    {"thorn", 0x00FE}, {"tilde", 0x02DC}, {"times", 0x00D7}, {"trade", 0x2122}, {"Uacute", 0x00DA},
    {"uacute", 0x00FA}, {"uArr", 0x21D1}, {"uarr", 0x2191}, {"Ucirc", 0x00DB}, {"ucirc", 0x00FB},
    {"Ugrave", 0x00D9}, {"ugrave", 0x00F9}, {"uml", 0x00A8}, {"upsih", 0x03D2},
    {"Upsilon", 0x03A5}, {"upsilon", 0x03C5}, {"Uuml", 0x00DC}, {"uuml", 0x00FC},
    {"weierp", 0x2118}, {"Xi", 0x039E}, {"xi", 0x03BE}, {"Yacute", 0x00DD}, {"yacute", 0x00FD},
    {"yen", 0x00A5}, {"Yuml", 0x0178}, {"yuml", 0x00FF}, {"Zeta", 0x0396}, {"zeta", 0x03B6},
    {"zwj", 0x200D}, {"zwnj", 0x200C},
};

// Taken from the array itself, so the search bound and the order check follow when entries are
// added or removed.
constexpr size_t NamedReferenceCount = sizeof NamedReferences / sizeof NamedReferences[0];

namespace {

// The binary search depends on the order; check it when compiling.
constexpr bool TableIsOrdered() {
    // Comparing neighbours is enough, since the order is transitive.
    for (size_t i = 1; i < NamedReferenceCount; ++i) {
        const char* before = NamedReferences[i - 1].name;
        const char* after = NamedReferences[i].name;
        // The length is that of the later name, so both names are compared to their ends: "sup"
        // before "sup1" gives -1.
        const int order = CompareFolded(before, after, NameLength(after));
        if (order > 0) return false;
        // A case pair: the capital form first (ASCII capitals are below small letters).
        if (order == 0) {
            // Finds the first byte where the unfolded spellings differ: index 0 for "Dagger" and
            // "dagger", index 1 for "dArr" and "darr". Two identical spellings never differ, so k
            // would run out of the array, which constant evaluation rejects; an exact duplicate
            // therefore stops the build as well.
            size_t k = 0;
            while (before[k] == after[k]) ++k;
            // With "darr" placed before "dArr", 'a' (0x61) is above 'A' (0x41) and the check
            // fails.
            if (before[k] > after[k]) return false;
        }
    }
    return true;
}
// A misplaced entry stops the build here; at run time it could make the search miss names that are
// in the table.
static_assert(TableIsOrdered(), "named references must be sorted by folded name");
// Catches an entry lost or added by accident. A deliberate change to the table has to change this
// number too.
static_assert(NamedReferenceCount == 253, "252 HTML 4.01 references and apos");

}  // namespace

// Gives the code point, or 0 for an unknown name, which DecodeReference takes as a sign to leave
// the '&' literal. Case never selects between the two forms of a pair: "dagger" and "Dagger" both
// give 0x2021, the entry that stands first.
uint32_t LookUpNamedReference(const char* name, size_t length) {
    // An empty name, as from "&;", matches nothing. The upper limit keeps tableName[length] in
    // CompareFolded inside the name array, whose last byte is left for the terminator.
    if (length == 0 || length >= sizeof NamedReferences[0].name) return 0;
    // The range still in question is low up to but not including high. With 253 entries the loop
    // needs at most 8 comparisons.
    size_t low = 0, high = NamedReferenceCount;
    // Lower bound: the first entry not below the name, the capital form of a pair.
    while (low < high) {
        // Always below high, so the index is valid and the range shrinks in every round; the first
        // probe is entry 126.
        const size_t middle = low + (high - low) / 2;
        // An equal entry moves high, not low, so the search goes on to the left and ends at the
        // first entry of a pair.
        if (CompareFolded(NamedReferences[middle].name, name, length) < 0) low = middle + 1;
        else high = middle;
    }
    // The loop ends at an insertion point even for an unknown name, so equality is tested again. A
    // name sorting behind "zwnj" leaves low at the count, hence the bound is checked before the
    // entry is read.
    if (low < NamedReferenceCount && CompareFolded(NamedReferences[low].name, name, length) == 0)
        return NamedReferences[low].codePoint;
    // No entry has code point 0, so this result cannot be confused with a match.
    return 0;
}
