// Reading document files: byte-order marks, declared and detected encodings,
// NUL removal, conversion into the working encoding, and the report entries.
#include "encoding/document_file.h"
#include "encoding/text_encoding.h"
#include "platform/text_services.h"
#include "temp_dir.h"
#include "tests/core/xml_document_access.h"
#include "xml/declared_encoding.h"
#include "xml/read_text_file.h"
#include "xml/result_entries.h"
#include "xml/xml_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using xmltest::Internals;

// Expected texts and lengths depend on the run's code page: a character that takes two bytes in
// page 936 may be one byte, or a question mark, in another.
bool Ansi936() { return textsvc::AnsiCodePage() == 936; }

// Low byte first, then a zero high byte, which is right for ASCII only: "<a/>" becomes 3C 00 61 00
// 2F 00 3E 00. The braces build a string of two characters, whereas appending a C string would
// stop at the NUL.
std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

std::string Utf16Be(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += std::string{'\0', c};
    return out;
}

// Builds the entry a failed read must log, from the system's own message. A message of 98 bytes or
// more is left out whole, and the length is tested before the cut at the first line break, so the
// line break counts towards the limit. Without a line break, substr gets npos and keeps the entire
// message.
std::string FileErrorEntry(unsigned number) {
    std::string message = textsvc::SystemErrorText(number);
    if (message.size() + 3 > 100) message.clear();
    message = message.substr(0, message.find_first_of("\r\n"));
    return "<file_error msg=\"" + EscapeText(message.c_str(), EscapeQuotes) + "\" n=\"" +
           std::to_string(number) + "\"/>";
}

// One file and what reading it must yield. The flags are those the file itself sets, without the
// one the caller passes in.
struct FileCase {
    const char* what;
    std::string bytes;
    std::string log;
    std::string text;
    DocumentFlags flags;
    bool read = true;
};

TEST(ReadTextFile, EveryKindOfFile) {
    const std::string declared =
        "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<a>\xD6\xD0&amp;</a>\r\n";
    const std::string declaredLength = std::to_string(declared.size());
    // Outside page 936 the two bytes D6 D0 turn into one question mark, so this text is one byte
    // shorter than the declared one. The entity stays as written, since reading does not unescape.
    const std::string declaredIn1252 =
        "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n<a>?&amp;</a>\r\n";
    const std::string bomUtf8 = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"GB2312\"?><a>\xC3\xA9</a>";
    // This letter is C3 A9 in UTF-8, two bytes in page 936 and one in 1252, so " caf" followed by
    // it is logged as 6 or 5 bytes after conversion.
    const std::string eAcute = Ansi936() ? "\xA8\xA6" : "\xE9";
    const std::string bomUtf8Text = "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>" + eAcute + "</a>";

    // The read length counts 16-bit units when a UTF-16 mark was found and bytes otherwise: "<a/>"
    // is 4 with the mark and 8 without it, where 4 NULs are then removed. With neither mark nor
    // declaration the first byte decides: a text starting with '<' is taken as UTF-8 and
    // converted, any other nonempty one goes through detection. There D6 D0 CE C4 passes the UTF-8
    // test and ends as four question marks, while C4 E3 BA C3 fails it and stays unchanged.
    const FileCase cases[] = {
        {"empty", "", "<read encoding=\"\" length=\"0\"/>", "", 0},
        {"UTF-8 mark only", "\xEF\xBB\xBF", "<bom/><read encoding=\"UTF-8\" length=\"0\"/>", "", FileUtf8Bom},
        {"UTF-16LE mark", "\xFF\xFE" + Utf16Le("<a/>"),
         "<bom/><read encoding=\"UTF-16LE\" length=\"4\"/><converted_to encoding=\"\" length=\"4\"/>", "<a/>",
         FileUtf16Le},
        {"UTF-16BE mark", "\xFE\xFF" + Utf16Be("<a/>"),
         "<bom/><read encoding=\"UTF-16BE\" length=\"4\"/><endian_swap/><converted_to encoding=\"\" length=\"4\"/>",
         "<a/>", FileUtf16Be},
        {"UTF-16LE mark, odd last byte", "\xFF\xFE" + Utf16Le("<a/>") + "x",
         "<bom/><read encoding=\"UTF-16LE\" length=\"4\"/><converted_to encoding=\"\" length=\"4\"/>", "<a/>",
         FileUtf16Le},
        {"UTF-16LE without mark", Utf16Le("<a/>"),
         "<read encoding=\"UTF-8\" length=\"8\"/><nulls_removed count=\"4\"/>"
         "<converted_to encoding=\"\" length=\"4\"/>",
         "<a/>", 0},
        {"UTF-16BE without mark", Utf16Be("<a/>"),
         "<read encoding=\"UTF-8\" length=\"8\"/><nulls_removed count=\"4\"/><utf8_detection/>", "<a/>", 0},
        {"NUL bytes", std::string(" a\0b\0", 5),
         "<read encoding=\"UTF-8\" length=\"5\"/><nulls_removed count=\"2\"/><utf8_detection/>", " ab", 0},
        {"declared GB2312", declared,
         Ansi936() ? "<read encoding=\"GB2312\" length=\"" + declaredLength + "\"/>"
                   : "<read encoding=\"GB2312\" length=\"" + declaredLength +
                         "\"/><converted_to encoding=\"\" length=\"" + std::to_string(declaredIn1252.size()) +
                         "\"/><conversion_loss/>",
         Ansi936() ? declared : declaredIn1252, 0},
        {"UTF-8 mark beats the declaration", bomUtf8,
         "<bom/><read encoding=\"UTF-8\" length=\"" + std::to_string(bomUtf8.size() - 3) +
             "\"/><converted_to encoding=\"\" length=\"" + std::to_string(bomUtf8Text.size()) + "\"/>",
         bomUtf8Text, FileUtf8Bom},
        {"undeclared, starts with <", "<a>x</a>",
         "<read encoding=\"UTF-8\" length=\"8\"/><converted_to encoding=\"\" length=\"8\"/>", "<a>x</a>", 0},
        {"undeclared UTF-8", " caf\xC3\xA9",
         "<read encoding=\"UTF-8\" length=\"6\"/><converted_to encoding=\"\" length=\"" +
             std::to_string(4 + eAcute.size()) + "\"/><utf8_detection/>",
         " caf" + eAcute, 0},
        {"undeclared ASCII", " abc", "<read encoding=\"UTF-8\" length=\"4\"/><utf8_detection/>", " abc", 0},
        {"undeclared GBK passing the UTF-8 test", " \xD6\xD0\xCE\xC4",
         "<read encoding=\"UTF-8\" length=\"5\"/><converted_to encoding=\"\" length=\"5\"/><conversion_loss/>"
         "<utf8_detection/>",
         " ????", 0},
        {"undeclared GBK failing the UTF-8 test", " \xC4\xE3\xBA\xC3",
         "<read encoding=\"\" length=\"5\"/><utf8_detection/>", " \xC4\xE3\xBA\xC3", 0},
        {"unlisted declaration", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>",
         "<read encoding=\"x-none\" length=\"43\"/>", "<?xml version=\"1.0\" encoding=\"x-none\"?><a/>", 0},
        // Encodings with no conversion into the working one here: the read
        // fails instead of giving an empty text for a file that holds some.
        {"declared UTF-32", "<?xml version=\"1.0\" encoding=\"UTF-32\"?><a/>",
         "<read encoding=\"UTF-32\" length=\"43\"/>" + FileErrorEntry(1113), "", 0, false},
        {"declared UTF-16BE without a mark", "<?xml version=\"1.0\" encoding=\"utf-16be\"?><a/>",
         "<read encoding=\"utf-16be\" length=\"45\"/>" + FileErrorEntry(1113), "", 0, false},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        const std::string path = dir.Write("case.xml", c.bytes);
        // Old content in text and log must be replaced, not added to, and the name-case flag set
        // by the caller must come through each read, even a failed one.
        std::string text = "old text";
        std::string log = "old log";
        DocumentFlags flags = IgnoreNameCase;
        EXPECT_EQ(ReadTextFile(path.c_str(), text, &log, &flags), c.read) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(flags, c.flags | IgnoreNameCase) << c.what;
    }
}

TEST(ReadTextFile, DeclaredUtf16WithoutMarkConvertsWholeUnitsOnly) {
    TempDir dir;
    // Read as bytes, the file holds 20 whole 16-bit units and one byte; the conversion must
    // not be handed more than that.
    const std::string bytes = "<?xml version=\"1.0\" encoding=\"utf-16\"?>\xC3";
    const std::string path = dir.Write("utf16.xml", bytes);
    std::string text, log;
    EXPECT_TRUE(ReadTextFile(path.c_str(), text, &log));
    // The length counts bytes: 39 of the declaration and the one behind it. The log is compared
    // only up to the opening quote of the converted length, so the test does not fix what the
    // units turn into.
    EXPECT_EQ(log.rfind("<read encoding=\"utf-16\" length=\"40\"/><converted_to encoding=\"\" length=\"", 0), 0u)
        << log;
}

TEST(ReadTextFile, CallerBigEndianFlagDoesNotOverrideTheFile) {
    TempDir dir;
    const std::string path = dir.Write("plain.xml", " abc");
    std::string text, log;
    // The flags go in as well as out. Believing this one would treat single bytes as 16-bit units,
    // so the unchanged text shows it was ignored, and the final zero shows it was cleared too.
    DocumentFlags flags = FileUtf16Be;
    EXPECT_TRUE(ReadTextFile(path.c_str(), text, &log, &flags));
    EXPECT_EQ(text, " abc");
    EXPECT_EQ(flags, 0u);
}

// A failed open empties the text and replaces the log, yet leaves the flags alone: the mark flag
// stays here, while a successful read clears one that the file does not bear out.
TEST(ReadTextFile, MissingFileReportsTheSystemError) {
    TempDir dir;
    std::string text = "old", log = "old";
    DocumentFlags flags = FileUtf8Bom | IgnoreNameCase;
    EXPECT_FALSE(ReadTextFile(dir.File("missing.xml").c_str(), text, &log, &flags));
    EXPECT_EQ(log, FileErrorEntry(2));
    EXPECT_EQ(text, "");
    EXPECT_EQ(flags, FileUtf8Bom | IgnoreNameCase);
    // Without a log or flags the result alone tells.
    EXPECT_FALSE(ReadTextFile(dir.File("missing.xml").c_str(), text));
}

TEST(ReadTextFile, DirectoryIsRefusedAsAccessDenied) {
    TempDir dir;
    const std::string path = dir.File("folder.xml");
    std::filesystem::create_directory(path);
    std::string text, log;
    EXPECT_FALSE(ReadTextFile(path.c_str(), text, &log));
    EXPECT_EQ(log, FileErrorEntry(5));
}

// Two to the 31st is 2147483648, one more than a signed 32-bit number can hold, so this is the
// smallest size that does not fit one.
TEST(ReadTextFile, FileOfTwoGigabytesIsRefused) {
    TempDir dir;
    const std::string path = dir.Write("huge.xml", "<a/>");
    std::error_code error;
    std::filesystem::resize_file(path, (uint64_t(1) << 31), error);   // sparse: nothing is written
    if (error) GTEST_SKIP() << "cannot make a large file here: " << error.message();
    std::string text, log;
    EXPECT_FALSE(ReadTextFile(path.c_str(), text, &log));
    EXPECT_EQ(log, FileErrorEntry(223));
    EXPECT_EQ(text, "");
}

// A second root does not make the load fail: the whole text is kept, and the log mentions the
// sibling after the read entries. The log is therefore matched by its start and by a search.
TEST(LoadFromFile, ParsesAfterTheFileEntries) {
    TempDir dir;
    const std::string path = dir.Write("doc.xml", "<a><b>x</b></a><c/>");
    CXmlDocument document;
    EXPECT_TRUE(document.LoadFromFile(path.c_str()));
    EXPECT_EQ(document.Text(), "<a><b>x</b></a><c/>");
    EXPECT_EQ(document.ResultLog().rfind("<read encoding=\"UTF-8\" length=\"19\"/><converted_to encoding=\"\" length=\"19\"/>", 0), 0u)
        << document.ResultLog();
    EXPECT_NE(document.ResultLog().find("<root_has_sibling/>"), std::string::npos) << document.ResultLog();
    EXPECT_TRUE(document.FindElement("a"));
    document.EnterElement();
    EXPECT_TRUE(document.FindElement("b"));
    EXPECT_EQ(document.GetElementText(), "x");
    EXPECT_EQ(document.Flags(), 0u);
}

// In a file mode the call is refused with text, log and flags untouched; the planted log would
// show a stray entry. Outside such a mode a failed read does replace the document, which must then
// be empty throughout.
TEST(LoadFromFile, RefusedInFileModeAndConsistentAfterAFailedRead) {
    TempDir dir;
    const std::string path = dir.Write("doc.xml", "<a/>");
    for (DocumentFlags mode : {FileRead, FileWrite}) {
        CXmlDocument document("<x/>");
        document.SetFlags(mode);
        Internals(document).resultLog = "kept";
        EXPECT_FALSE(document.LoadFromFile(path.c_str()));
        EXPECT_EQ(document.Text(), "<x/>");
        EXPECT_EQ(document.ResultLog(), "kept");
        EXPECT_EQ(document.Flags(), mode);
    }

    CXmlDocument document("<x><y/></x>");
    // Standing on an element first shows that the old position goes along with the old text.
    ASSERT_TRUE(document.FindElement("x"));
    EXPECT_FALSE(document.LoadFromFile(dir.File("missing.xml").c_str()));
    EXPECT_EQ(document.Text(), "");
    EXPECT_EQ(document.ResultLog(), FileErrorEntry(2));
    // The index agrees with the empty text: nothing is left to find.
    EXPECT_FALSE(document.FindElement("x"));
    EXPECT_FALSE(document.FindElement("y"));
    EXPECT_EQ(document.GetElementText(), "");
}

// Opening settles the encoding, reading starts behind the mark, and closing drops the handle. The
// report starts anew with the read, so the mark's entry is gone by then.
TEST(DocumentFile, ReadsInTwoStepsAndKeepsTheReportPerOperation) {
    TempDir dir;
    const std::string path = dir.Write("doc.xml", "\xEF\xBB\xBF" "abcdef");
    DocumentFile file;
    file.flags = FileRead;
    ASSERT_TRUE(file.OpenDocumentFile(path.c_str(), GetDeclaredEncoding));
    EXPECT_EQ(resultlog::Text(file.report), "<bom/>");
    // Three bytes of mark and six letters make nine; the position is 3 after opening, so the mark
    // does not become text.
    EXPECT_EQ(file.fileSize, 9);
    EXPECT_EQ(file.position, 3);
    EXPECT_EQ(file.encoding, "UTF-8");
    std::string text;
    // More than the rest: exactly the rest is read.
    EXPECT_TRUE(file.ReadDocumentText(text, 100));
    EXPECT_EQ(text, "abcdef");
    EXPECT_EQ(file.position, 9);
    EXPECT_EQ(resultlog::Text(file.report), "<read encoding=\"UTF-8\" length=\"6\"/><converted_to encoding=\"\" length=\"6\"/>");
    EXPECT_TRUE(file.CloseDocumentFile());
    EXPECT_EQ(file.handle, nullptr);
}

// A caller that chooses the encoding itself reads the bytes as they are and
// converts them afterwards; the report tells each step.
TEST(DocumentFile, ReadsBytesForTheCallerToConvert) {
    TempDir dir;
    // The bytes disagree with the declaration: the last letter is written in UTF-8, so converting
    // by the declared name would not give the expected text.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>caf\xC3\xA9</a>";
    const std::string path = dir.Write("doc.xml", declared + std::string(1, '\0'));
    DocumentFile file;
    file.flags = FileRead;
    ASSERT_TRUE(file.OpenDocumentFile(path.c_str(), GetDeclaredEncoding));
    EXPECT_EQ(file.encoding, "GB2312");
    std::string bytes = "old";
    EXPECT_TRUE(file.ReadDocumentBytes(bytes, 1000));
    EXPECT_EQ(bytes, declared) << "unconverted, the NUL dropped";
    // The length is logged before the NUL is dropped, so it is one more than the size of the bytes
    // returned.
    EXPECT_EQ(resultlog::Text(file.report), "<read encoding=\"GB2312\" length=\"" + std::to_string(declared.size() + 1) +
                                                "\"/><nulls_removed count=\"1\"/>");

    const std::string eAcute = Ansi936() ? "\xA8\xA6" : "\xE9";
    const std::string expected = "<?xml version=\"1.0\" encoding=\"GB2312\"?><a>caf" + eAcute + "</a>";
    std::string text;
    // The encoding passed here goes before the declared GB2312. The declaration is not rewritten,
    // so the converted text still names GB2312.
    EXPECT_TRUE(file.ConvertIntoWorking("UTF-8", bytes.data(), int32_t(bytes.size()), text));
    EXPECT_EQ(text, expected);
    EXPECT_NE(resultlog::Text(file.report).find("<converted_to encoding=\"\" length=\"" +
                                                std::to_string(expected.size()) + "\"/>"),
              std::string::npos);
    // Nothing from something is a failure, and the text stays.
    EXPECT_FALSE(file.ConvertIntoWorking("UTF-32", bytes.data(), int32_t(bytes.size()), text));
    // ReadTextFile gives an empty text when there is no conversion; at this level the output keeps
    // what it held.
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(file.CloseDocumentFile());

    // A file of 16-bit units has no bytes to read this way.
    const std::string utf16 = dir.Write("wide.xml", "\xFF\xFE" + Utf16Le("<a/>"));
    DocumentFile wide;
    wide.flags = FileRead;
    ASSERT_TRUE(wide.OpenDocumentFile(utf16.c_str(), GetDeclaredEncoding));
    // Opening such a file succeeds; the refusal comes only with the read, and its entry is then
    // all the report holds.
    EXPECT_FALSE(wide.ReadDocumentBytes(bytes, 100));
    EXPECT_EQ(resultlog::Text(wide.report), FileErrorEntry(textsvc::ErrorInvalidParameter));
}

}  // namespace
