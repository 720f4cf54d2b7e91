// Resolving encoding names to code pages.
#include "encoding/encoding_name_table.h"
#include "encoding/text_encoding.h"
#include "platform/text_services.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t NameLimit = 100;   // names this long or longer are never listed

// `lowered` must already be in lower case, since both the byte sum and the comparison are exact.
// For "utf-8" the bytes add up to 436, and 436 modulo 155 selects bucket 126. An entry for it with
// code page 65001 reads "0565001utf-8".
int LookUpLowered(const char* lowered, size_t length) {
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i) sum += static_cast<unsigned char>(lowered[i]);
    const char* entry = EncodingNameTable[sum % EncodingNameBucketCount];
    // An empty bucket ends the loop at once, and otherwise the string's NUL follows the last
    // entry.
    while (*entry) {
        const size_t entryLength = size_t(entry[0] - '0') * 10 + size_t(entry[1] - '0');
        if (entryLength == length && std::memcmp(entry + 7, lowered, length) == 0) {
            int codePage = 0;
            for (int i = 2; i < 7; ++i) codePage = codePage * 10 + (entry[i] - '0');
            return codePage;
        }
        entry += 7 + entryLength;
    }
    return CodePageUnlisted;
}

}  // namespace

// Null and "" both mean the working encoding. The UTF-32 test has to come before the lowering,
// because it depends on upper case.
int EncodingNameToCodePage(const char* name) {
    if (!name || !*name) return CodePageWorking;
    // Only this exact spelling means our code point form; "utf-32" is the
    // table's 12000.
    if (std::strncmp(name, "UTF-32", 6) == 0) return CodePageCodePoints;
    const size_t length = std::strlen(name);
    // A name of at most 99 bytes leaves room in `lowered` for the NUL.
    if (length >= NameLimit) return CodePageUnlisted;
    char lowered[NameLimit];
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        // Changes ASCII letters only, so the result does not depend on the locale.
        lowered[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    lowered[length] = '\0';
    return LookUpLowered(lowered, length);
}

// An unlisted name counts as not different, so ReadDocumentText keeps the bytes unconverted
// instead of trying a conversion with no known code page.
bool EncodingsDiffer(const char* a, const char* b) {
    int first = EncodingNameToCodePage(a);
    int second = EncodingNameToCodePage(b);
    if (first == CodePageUnlisted || second == CodePageUnlisted) return false;
    // The working encoding stands for the system's ANSI code page. Where that is 936, "" and a
    // name listed as 936 do not differ.
    if (first == CodePageWorking || second == CodePageWorking) {
        const int ansi = int(textsvc::AnsiCodePage());
        if (first == CodePageWorking) first = ansi;
        if (second == CodePageWorking) second = ansi;
    }
    return first != second;
}

// For UTF-8 (65001), for one, WideCharToMultiByte fails when it is asked to report a used default
// character, so this has to be known before asking. The range 57002 to 57011 includes both ends.
bool IsLossUnreportable(int codePage) {
    switch (codePage) {
        case 50220: case 50221: case 50222: case 50225: case 50227: case 50229:
        case 52936: case 54936: case 65000: case 65001:
            return true;
        default:
            return codePage >= 57002 && codePage <= 57011;
    }
}

std::string CodePageToEncodingName(int codePage) {
    // The ANSI code pages in the spelling that readers of declarations know
    // best; 936 keeps the name its files have always declared.
    static const struct { int codePage; const char* name; } Preferred[] = {
        {874, "windows-874"},    {932, "Shift_JIS"},      {936, "GB2312"},
        {949, "ks_c_5601-1987"}, {950, "Big5"},           {1250, "windows-1250"},
        {1251, "windows-1251"},  {1252, "windows-1252"},  {1253, "windows-1253"},
        {1254, "windows-1254"},  {1255, "windows-1255"},  {1256, "windows-1256"},
        {1257, "windows-1257"},  {1258, "windows-1258"},  {1361, "Johab"},
        {20127, "US-ASCII"},     {20866, "KOI8-R"},       {21866, "KOI8-U"},
        {28591, "ISO-8859-1"},   {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},
        {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},   {28596, "ISO-8859-6"},
        {28597, "ISO-8859-7"},   {28598, "ISO-8859-8"},   {28599, "ISO-8859-9"},
        {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},  {51949, "EUC-KR"},
        {54936, "GB18030"},      {65001, "UTF-8"},
    };
    // These names win over the patterns below: 936 gives "GB2312" and never "windows-936".
    for (const auto& entry : Preferred)
        if (entry.codePage == codePage) return entry.name;
    // Any other code page by the usual patterns, when the table knows it.
    if (codePage <= 0 || codePage > 99999) return std::string();
    // A built name is returned only if it resolves back to the same code page, so a reader using
    // this table can undo it. For 437 the order is "windows-437", "cp437", "ibm437", "x-cp437",
    // and the first listed one wins. The limit of 99999 matches the table's five digits, and ""
    // means that no name was found.
    for (const char* prefix : {"windows-", "cp", "ibm", "x-cp"}) {
        const std::string name = prefix + std::to_string(codePage);
        if (EncodingNameToCodePage(name.c_str()) == codePage) return name;
    }
    return std::string();
}
