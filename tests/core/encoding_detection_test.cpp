// Finding the encoding a document declares, and the UTF-8 test.
#include "encoding/text_encoding.h"
#include "xml/declared_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GetDeclaredEncoding, XmlDeclarationAndHtmlMeta) {
    const std::string stateFileHead =
        "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<TrayIconStates>\r\n";
    const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    struct Case { std::string text; const char* declared; };
    const Case cases[] = {
        {stateFileHead, "GB2312"},
        {" " + stateFileHead, ""},                                   // must start at offset 0
        {"\n" + stateFileHead, ""},
        {"\xEF\xBB\xBF" + stateFileHead, ""},                        // a mark still in the text
        {"<?xml version=\"1.0\"?><a/>", ""},
        {"<?xml version=\"1.0\" encoding=\"\"?><a/>", ""},
        {"<?xml encoding=\"UTF-8\"?><a/>", ""},                      // the first pseudo-attribute is passed over
        {"<?XML VERSION='1.0' ENCODING='Big5'?><a/>", "Big5"},       // ASCII case ignored, quotes kept out
        {"<?xml version=\"1.0\" encoding=\"  weird &amp; \"?>", "  weird &amp; "},   // as written
        {"<?xml-stylesheet href=\"a\"?><?xml version=\"1.0\" encoding=\"UTF-8\"?>", ""},
        {"<root><?xml version=\"1.0\" encoding=\"UTF-8\"?></root>", ""},
        {"<root><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></root>", ""},
        {"<html><head>" + meta + "</head></html>", "gb2312"},
        {"<!DOCTYPE html>\n<!-- c --><HTML><HEAD><title>t</title>"
         "<META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset = Shift_JIS\"></HEAD>", "Shift_JIS"},
        {"<html><head></head>" + meta, ""},                          // after the end of head
        {"<html><head><meta http-equiv=\"Content-Type\"><meta content=\"text/html; charset=big5\"></head>", ""},
        {"<html><meta http-equiv=\"Refresh\" content=\"charset=big5\">" + meta, "gb2312"},
        {"<html><meta http-equiv=\"Content-Type\" content=\"text/html\"></html>", ""},
        {std::string("<\0?\0x\0m\0l\0", 10), ""},                     // UTF-16 without a mark
        {"", ""},
        {"plain text", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GetDeclaredEncoding(c.text.c_str()), c.declared) << c.text;
}

TEST(ScanUtf8, ValidityAndNonAsciiCount) {
    struct Case { std::string bytes; int32_t count; bool valid; int32_t nonAscii; };
    const Case cases[] = {
        {"plain ASCII", -1, true, 0},
        {"\xC3\xA9\x41", -1, true, 1},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", -1, true, 2},
        {"\xE4\xB8", -1, false, 1},
        {"\xC3\x41", -1, false, 1},
        {"\xB8\x41", -1, false, 1},                       // never a valid lead
        {"\xF8\x80\x80\x80\x80", -1, false, 1},
        {"\xD6\xD0\xCE\xC4", -1, true, 2},                 // GBK that passes the lenient rule
        {std::string("\x41\0\xC3", 3), 3, true, 0},        // the NUL ends the scan
        {"\xC3\xA9\xC3", 2, true, 1},                      // so does the count
    };
    for (const Case& c : cases) {
        int32_t nonAscii = -5;
        const int32_t count = c.count < 0 ? int32_t(c.bytes.size()) : c.count;
        EXPECT_EQ(ScanUtf8(count, c.bytes.data(), &nonAscii), c.valid) << testing::PrintToString(c.bytes);
        EXPECT_EQ(nonAscii, c.nonAscii) << testing::PrintToString(c.bytes);
    }
    EXPECT_TRUE(ScanUtf8(2, "\xC3\xA9"));
}

}  // namespace
