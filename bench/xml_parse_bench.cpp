// Parse throughput and index memory of the XML engine on generated
// documents of different shapes; also the cost of appending elements.
// Prints a table; run a Release build for meaningful numbers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "xml/xml_document.h"

namespace {

using Clock = std::chrono::steady_clock;

// This is 8,388,608 bytes. The generators test the size before they append, so a text ends with a
// whole unit and runs past this by at most that unit and the closing tags.
constexpr size_t TargetBytes = size_t(8) << 20;

// The longest result for a 32-bit value, "0xFFFFFFFF", takes 11 bytes with its NUL, so the buffer
// has room to spare.
std::string Hex(unsigned value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%X", value);
    return digits;
}

// Like the state file: many small records of short text elements.
std::string StateRecords() {
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<TrayIconStates>\r\n";
    for (unsigned i = 0; text.size() < TargetBytes; ++i) {
        text += "<TrayIconState>\r\n<path>C:\\Program Files\\Vendor " + std::to_string(i % 97) +
                "\\app.exe</path>\r\n<tips>\xD6\xD0\xCE\xC4 tooltip &amp; state " + std::to_string(i) +
                "</tips>\r\n<bShow>True</bShow>\r\n<hWnd>" + Hex(0x10000 + i) + "</hWnd>\r\n<hIcon>" +
                Hex(0x20000 + i) + "</hIcon>\r\n<uID>" + std::to_string(i % 8) + "</uID>\r\n<uCallbackMessage>" +
                Hex(0x400 + i % 50) + "</uCallbackMessage>\r\n</TrayIconState>\r\n";
    }
    return text + "</TrayIconStates>\r\n";
}

std::string AttributeHeavy() {
    std::string text = "<items>\n";
    // Every item mixes double-quoted, single-quoted, unquoted and valueless attributes. The '>'
    // inside href means that a tag's end cannot be found by looking for the first '>'.
    for (unsigned i = 0; text.size() < TargetBytes; ++i)
        text += "  <item id=\"" + std::to_string(i) + "\" name='entry " + std::to_string(i) +
                "' kind=plain flag selected=\"yes\" href=\"a>b?c=1&amp;d=2\" title='say \"hi\"'/>\n";
    return text + "</items>\n";
}

std::string LongText() {
    std::string body;
    while (body.size() < TargetBytes)
        body += "Lorem ipsum &amp; dolor &lt;sit&gt; amet, &#x4E2D;&#25991; consectetur &quot;adipiscing&quot; "
                "elit \xD6\xD0\xCE\xC4; sed do &nbsp; eiusmod tempor.\r\n";
    return "<doc><p>" + body + "</p></doc>";
}

std::string DeepNesting() {
    std::string text = "<root>";
    while (text.size() < TargetBytes) {
        // One block opens n0 to n9 over and over to 5000 levels and closes them in reverse,
        // starting with n9 for i = 4999. A block is 20,000 + 4 + 25,000 = 45,004 bytes, so 187
        // blocks follow one another under the root and the depth never passes 5001.
        for (int i = 0; i < 5000; ++i) text += "<n" + std::to_string(i % 10) + ">";
        text += "leaf";
        for (int i = 4999; i >= 0; --i) text += "</n" + std::to_string(i % 10) + ">";
    }
    return text + "</root>";
}

// Start tags that never end: every one is repaired and reported (the
// report stops growing at its size limit).
std::string UnclosedNesting() {
    // Neither the root nor any "open" is closed. A unit is 17 bytes, so an eighth of the target, 1
    // MB, leaves 61,681 "open" elements nested in one another.
    std::string text = "<root>";
    while (text.size() < TargetBytes / 8) text += "<open><item/>text";
    return text;
}

std::string MixedMarkup() {
    // The internal subset holds '>' in a quoted default, a comment and an entity value, so the
    // doctype ends at "]>" and not at the first '>'.
    std::string text =
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE doc [\r\n<!ELEMENT doc ANY>\r\n"
        "<!ATTLIST doc a CDATA \"x>y\">\r\n<!-- a comment with > inside -->\r\n<!ENTITY e 'v>w'>\r\n]>\r\n<doc>\r\n";
    for (unsigned i = 0; text.size() < TargetBytes; ++i)
        text += "<!-- record " + std::to_string(i) + " -->\r\n<?process item=\"" + std::to_string(i) +
                "\"?>\r\n<r><![CDATA[<not>&markup;]]>text<!---->" + "<e/></r>\r\n";
    return text + "</doc>\r\n";
}

struct Result {
    double seconds;
    int32_t elements;
    size_t indexBytes;
    bool wellFormed;
};

// Keeps the fastest of five runs, since interruptions by the system can only add time. The counts
// are stored together with the time, so all the fields describe the same run.
Result MeasureParse(const std::string& text) {
    // The 1e9 seconds are a start value that any real run beats, so the first run replaces the
    // zeros as well.
    Result best{1e9, 0, 0, false};
    for (int run = 0; run < 5; ++run) {
        CXmlDocument doc;  // a fresh index each time: the first parse pays its growth
        const auto start = Clock::now();
        const bool wellFormed = doc.SetDocumentText(text.c_str());
        // The clock is read before the counts are fetched and before `doc` is destroyed, so
        // neither is part of the time.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds < best.seconds) {
            best.seconds = seconds;
            best.elements = doc.ElementCount();
            best.indexBytes = doc.IndexBytes();
            best.wellFormed = wellFormed;
        }
    }
    return best;
}

void ParseTable() {
    // Shapes hold generators, not texts, so just one of the large documents exists at a time.
    struct Shape {
        const char* name;
        std::string (*make)();
    };
    const Shape shapes[] = {
        {"state-file records", StateRecords}, {"attribute-heavy", AttributeHeavy},
        {"long text, references", LongText},  {"deep nesting (5000)", DeepNesting},
        {"comments, PI, CDATA, doctype", MixedMarkup}, {"unclosed nesting (1 MB)", UnclosedNesting},
    };
    std::printf("%-30s %10s %10s %9s %12s %14s %5s\n", "document", "MB", "elements", "MB/s", "index bytes",
                "index B/byte", "wf");
    for (const Shape& shape : shapes) {
        const std::string text = shape.make();
        const Result r = MeasureParse(text);
        // MB here means 2^20 bytes, in the size column and in the throughput.
        const double megabytes = double(text.size()) / (1 << 20);
        std::printf("%-30s %10.2f %10d %9.1f %12zu %14.3f %5d\n", shape.name, megabytes, r.elements,
                    megabytes / r.seconds, r.indexBytes, double(r.indexBytes) / double(text.size()),
                    r.wellFormed ? 1 : 0);
    }
}

// Appending entries the way the result log and the state file writer grow a
// document: no parse, one text replacement and one offset walk per call.
void AppendTable() {
    std::printf("\n%-30s %10s %12s\n", "editing", "calls", "us per call");
    // Each count starts from a new document. A cost per call that depends on the document's length
    // shows as a last column that rises from 1000 to 50000.
    for (int count : {1000, 10000, 50000}) {
        // The root, a first child and the current position are set up before the clock starts, so
        // just the loop below is timed.
        CXmlDocument doc("<root/>");
        doc.FindElement("root");
        doc.AddElement("first", nullptr, InsertAsChild);
        doc.EnterElement();
        doc.FindElement(nullptr);
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i) {
            doc.AddElement("item", "value & text", 0);
            doc.SetAttribute("n", i);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The time is divided by `count`, so one "call" in this row is an AddElement together with
        // its SetAttribute.
        std::printf("%-30s %10d %12.2f\n", "AddElement + SetAttribute", count, seconds * 1e6 / count);
    }
    const auto start = Clock::now();
    std::string log;
    int calls = 0;
    // The loop relies on LogResult making `log` longer, as a call that added nothing would repeat
    // forever. The empty log lets at least one call through, so the division by `calls` below is
    // never by zero.
    while (log.size() < 1000) {
        CXmlDocument::LogResult(log, "lone_end_tag", "item", 0, calls, -1);
        ++calls;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-30s %10d %12.2f\n", "LogResult up to its limit", calls, seconds * 1e6 / calls);
}

}  // namespace

int main() {
    ParseTable();
    AppendTable();
    return 0;
}
