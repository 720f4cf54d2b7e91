// Throughput of the text operations of the XML engine: escaping, CDATA
// wrapping, reference decoding, and reading a document element by element
// the way the state file loader does. Prints a table; run a Release build.
#include <chrono>
#include <cstdio>
#include <string>

#include "xml/xml_document.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t TargetBytes = size_t(8) << 20;

// Appends whole copies until the target is reached, so a unit is never cut in the middle of a
// reference or a two-byte character. The 5-byte markup unit gives 1,677,722 copies, or 8,388,610
// bytes. The reserve covers the last copy, so the text does not move while it grows. `unit` must
// not be empty, or the loop would not end.
std::string Repeat(const std::string& unit) {
    std::string text;
    text.reserve(TargetBytes + unit.size());
    while (text.size() < TargetBytes) text += unit;
    return text;
}

// Best of five runs of `work`, in seconds.
template <typename Work>
double Best(Work work) {
    // Any real run is shorter than this start value, so the first run always replaces it. Work
    // that must begin from the same state each time has to restore that state itself, as it is
    // called five times in a row.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds < best) best = seconds;
    }
    return best;
}

// Throughput counts input bytes, so rows with different out/in ratios can be compared. The column
// widths must match the header that main prints.
void Row(const char* operation, const char* input, size_t inputBytes, size_t outputBytes, double seconds) {
    const double megabytes = double(inputBytes) / (1 << 20);
    std::printf("%-14s %-34s %8.2f %10.2f %9.1f\n", operation, input, megabytes,
                double(outputBytes) / double(inputBytes), megabytes / seconds);
}

void EscapeTable() {
    // All five texts are built before the first measurement and stay in memory together, about 40
    // MB.
    const struct {
        const char* name;
        std::string text;
        uint32_t flags;
    } inputs[] = {
        {"plain ASCII", Repeat("The quick brown fox jumps over the lazy dog. "), 0},
        {"plain two-byte (936)", Repeat("\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4 "), 0},
        {"markup only", Repeat("<&>\"'"), EscapeQuotes},
        {"paths and tooltips", Repeat("C:\\Program Files\\A&B\\app.exe <tip> \"x\" "), EscapeQuotes},
        {"references kept", Repeat("a &amp; b &#x4E2D; c &lt; d & e "), EscapeKeepReferences},
    };
    for (const auto& input : inputs) {
        size_t outputBytes = 0;
        // The returned string is created and destroyed inside the timed call, so its allocation is
        // part of the result.
        const double seconds = Best([&] { outputBytes = EscapeText(input.text.c_str(), input.flags).size(); });
        Row("EscapeText", input.name, input.text.size(), outputBytes, seconds);
    }
    // Every unit contains "]]>", which cannot stand inside a single CDATA section, so the wrapper
    // meets its special case throughout the text.
    const std::string cdata = Repeat("some <markup> and ]]> a closer ");
    size_t outputBytes = 0;
    const double seconds = Best([&] { outputBytes = WrapCData(cdata.c_str()).size(); });
    Row("WrapCData", "text with closers", cdata.size(), outputBytes, seconds);
}

void DecodeTable() {
    const struct {
        const char* name;
        std::string text;
        DocumentFlags flags;
    } inputs[] = {
        {"no references", Repeat("The quick brown fox jumps over the lazy dog. "), 0},
        {"escaped markup", Repeat("a &lt;b&gt; &amp; &quot;c&quot; "), 0},
        {"numeric references", Repeat("&#65;&#x42;&#x4E2D;&#20013;&#x1F600; "), 0},
        {"named references", Repeat("&nbsp;&copy;&alpha;&hellip;&euro;&thetasym; "), 0},
        {"unusable '&'", Repeat("a & b &c &abcdefghij; &#0; "), 0},
        {"whitespace collapsed", Repeat("  word \t\r\n  word  "), CollapseWhitespace},
    };
    for (const auto& input : inputs) {
        size_t outputBytes = 0;
        // DecodeText takes an explicit length as int32_t. The texts are just over 8 MB, far below
        // that type's limit, so the cast loses nothing.
        const double seconds = Best([&] {
            outputBytes = CXmlDocument::DecodeText(input.flags, input.text.data(),
                                                   static_cast<int32_t>(input.text.size()))
                              .size();
        });
        Row("DecodeText", input.name, input.text.size(), outputBytes, seconds);
    }
}

// The state file loader's reading pattern over many records.
void NavigationTable() {
    std::string text = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<TrayIconStates>\r\n";
    // Declared outside the loop because the number of records made is needed for the time per
    // record.
    int records = 0;
    for (; text.size() < TargetBytes; ++records)
        text += "  <TrayIconState>\r\n    <path>C:\\Program Files\\Vendor &amp; Co\\app" +
                std::to_string(records) + ".exe</path>\r\n    <tips>\xD6\xD0\xCE\xC4 &lt;" +
                std::to_string(records) +
                "&gt;</tips>\r\n    <bShow>True</bShow>\r\n    <hWnd>0x00010000</hWnd>\r\n"
                "    <hIcon>0x00020000</hIcon>\r\n    <uID>0x00000001</uID>\r\n"
                "    <uCallbackMessage>0x00000405</uCallbackMessage>\r\n  </TrayIconState>\r\n";
    text += "</TrayIconStates>\r\n";
    // The document has parsed this text once before timing starts, and the timed runs parse it
    // again into the same object. MeasureParse in the parse benchmark uses a new object for each
    // run instead.
    CXmlDocument doc(text.c_str());
    // The names stand in the order of the elements in a record, so each search goes on from the
    // field found before it.
    const char* const fields[] = {"path", "tips", "bShow", "hWnd", "hIcon", "uID", "uCallbackMessage"};
    size_t textBytes = 0;
    const double seconds = Best([&] {
        doc.SetDocumentText(text.c_str());
        doc.FindElement("TrayIconStates");
        doc.EnterElement();
        while (doc.FindElement("TrayIconState")) {
            doc.EnterElement();
            for (const char* field : fields)
                if (doc.FindElement(field)) textBytes += doc.GetElementText().size();
            // Goes back up to the record, so that the next search for "TrayIconState" continues
            // among the records and not among the fields.
            doc.LeaveElement();
        }
    });
    // The time per record is the whole run, parse included, divided by the number of records.
    std::printf("\n%-44s %10s %12s %12s\n", "reading the state file", "records", "us/record", "MB/s");
    std::printf("%-44s %10d %12.3f %12.1f\n", "parse + Find/Enter/GetElementText/Leave", records,
                seconds * 1e6 / records, double(text.size()) / (1 << 20) / seconds);

    // FindElement passing over many siblings of other names.
    std::string siblings = "<r>";
    // Each sibling is 14 bytes, so 599,187 of them come before the one element that is searched
    // for.
    int count = 0;
    for (; siblings.size() < TargetBytes; ++count) siblings += "<other a='1'/>";
    siblings += "<wanted/></r>";
    // Parsed once outside the timing, so the runs below measure navigation alone.
    CXmlDocument wide(siblings.c_str());
    bool found = false;
    const double findSeconds = Best([&] {
        // The previous run left the position on "wanted", so each run must go back to the start to
        // pass all the siblings again.
        wide.Rewind();
        wide.FindElement("r");
        wide.EnterElement();  // before the first child of the root
        found = wide.FindElement("wanted");
    });
    // The last column stays blank on success. A search that failed is marked, so its time is not
    // mistaken for a valid one.
    std::printf("%-44s %10d %12.1f %12s\n", "FindElement past siblings (ns per sibling)", count,
                findSeconds * 1e9 / count, found ? "" : "not found");
}

}  // namespace

int main() {
    // This header serves both the escape and the decode rows, while NavigationTable prints its
    // own.
    std::printf("%-14s %-34s %8s %10s %9s\n", "operation", "input", "MB", "out/in", "MB/s");
    EscapeTable();
    DecodeTable();
    NavigationTable();
    return 0;
}
