// Parses one document held in memory with one parser, the way that parser's
// users normally call it, and prints one tab-separated line:
//
//   RESULT parser corpus status bytes coldMBs medianMBs minMBs memoryPerByte
//
//   peer_parse_bench PARSER FILE [RUNS]    timed parses (first one cold)
//   peer_parse_bench --once PARSER FILE    one parse, for callgrind
//                                          (--toggle-collect='*MeasuredParse*')
//   peer_parse_bench --extras DIRECTORY    LoadFromFile and GetElementText figures
//
// Parsers: quillmere, pugixml, pugixml-minimal, rapidxml, tinyxml2, expat,
// libxml2, and the baselines memchr (one pass for '<') and bytes (a loop
// counting '<' and '>'). Each run is one process per parser and corpus, so
// the first parse meets a fresh heap (the cold figure); later parses meet a
// warm heap: freed memory stays in the process and the heap is settled,
// untimed, between parses.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>
#include <libxml/parser.h>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>
#include <tinyxml2.h>

#include "platform/text_services.h"
#include "xml/xml_document.h"

namespace {

using Clock = std::chrono::steady_clock;

// One parser: Parse builds its document from the text (timed); Release drops
// it (untimed). Parse returns false when the parser refuses the text.
struct Parser {
    virtual ~Parser() = default;
    virtual bool Parse(const std::string& text) = 0;
    virtual void Release() = 0;
};

struct QuillmereParser : Parser {
    std::unique_ptr<CXmlDocument> doc;
    bool Parse(const std::string& text) override {
        doc = std::make_unique<CXmlDocument>();
        return doc->SetDocumentText(text.c_str());
    }
    void Release() override { doc.reset(); }
};

struct PugiParser : Parser {
    explicit PugiParser(unsigned options) : options(options) {}
    unsigned options;
    std::unique_ptr<pugi::xml_document> doc;
    bool Parse(const std::string& text) override {
        doc = std::make_unique<pugi::xml_document>();
        return doc->load_buffer(text.data(), text.size(), options, pugi::encoding_auto).status == pugi::status_ok;
    }
    void Release() override { doc.reset(); }
};

// RapidXML parses in place: its users copy the text into a buffer they own.
struct RapidParser : Parser {
    std::vector<char> buffer;
    std::unique_ptr<rapidxml::xml_document<>> doc;
    bool Parse(const std::string& text) override {
        buffer.assign(text.c_str(), text.c_str() + text.size() + 1);
        doc = std::make_unique<rapidxml::xml_document<>>();
        try {
            doc->parse<0>(buffer.data());
        } catch (const rapidxml::parse_error&) {
            return false;
        }
        return true;
    }
    void Release() override {
        doc.reset();
        std::vector<char>().swap(buffer);
    }
};

struct TinyParser : Parser {
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    bool Parse(const std::string& text) override {
        doc = std::make_unique<tinyxml2::XMLDocument>();
        return doc->Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
    }
    void Release() override { doc.reset(); }
};

// Expat users register handlers; these count elements and text bytes.
struct ExpatParser : Parser {
    XML_Parser parser = nullptr;
    long elements = 0;
    long textBytes = 0;
    static void XMLCALL Start(void* self, const XML_Char*, const XML_Char**) {
        ++static_cast<ExpatParser*>(self)->elements;
    }
    static void XMLCALL End(void*, const XML_Char*) {}
    static void XMLCALL Text(void* self, const XML_Char*, int length) {
        static_cast<ExpatParser*>(self)->textBytes += length;
    }
    bool Parse(const std::string& text) override {
        parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, Start, End);
        XML_SetCharacterDataHandler(parser, Text);
        return XML_Parse(parser, text.data(), int(text.size()), 1) == XML_STATUS_OK;
    }
    void Release() override {
        if (parser) XML_ParserFree(parser);
        parser = nullptr;
    }
};

struct Libxml2Parser : Parser {
    xmlDocPtr doc = nullptr;
    bool Parse(const std::string& text) override {
        doc = xmlReadMemory(text.data(), int(text.size()), "corpus.xml", nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        return doc != nullptr;
    }
    void Release() override {
        if (doc) xmlFreeDoc(doc);
        doc = nullptr;
    }
};

volatile size_t baselineSink;

struct MemchrBaseline : Parser {
    bool Parse(const std::string& text) override {
        size_t count = 0;
        const char* at = text.data();
        const char* const end = at + text.size();
        while ((at = static_cast<const char*>(std::memchr(at, '<', size_t(end - at)))) != nullptr) {
            ++count;
            ++at;
        }
        baselineSink = count;
        return true;
    }
    void Release() override {}
};

struct ByteLoopBaseline : Parser {
    bool Parse(const std::string& text) override {
        size_t opens = 0, closes = 0;
        for (const char c : text) {
            opens += c == '<';
            closes += c == '>';
        }
        baselineSink = opens + closes;
        return true;
    }
    void Release() override {}
};

std::unique_ptr<Parser> MakeParser(const std::string& name) {
    if (name == "quillmere") return std::make_unique<QuillmereParser>();
    if (name == "pugixml") return std::make_unique<PugiParser>(pugi::parse_default);
    if (name == "pugixml-minimal") return std::make_unique<PugiParser>(pugi::parse_minimal);
    if (name == "rapidxml") return std::make_unique<RapidParser>();
    if (name == "tinyxml2") return std::make_unique<TinyParser>();
    if (name == "expat") return std::make_unique<ExpatParser>();
    if (name == "libxml2") return std::make_unique<Libxml2Parser>();
    if (name == "memchr") return std::make_unique<MemchrBaseline>();
    if (name == "bytes") return std::make_unique<ByteLoopBaseline>();
    return nullptr;
}

// Freed memory stays in the process: no trimming, and blocks up to the
// largest allowed threshold come from the heap rather than fresh mappings.
void KeepFreedMemory() {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

// A large request merges the small freed blocks a parser left behind.
void SettleHeap() {
    void* block = std::malloc(size_t(1) << 20);
    std::free(block);
}

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One allocation of the file's size and one read, as a program would do it.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        bytes.resize(size > 0 ? size_t(size) : 0);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

std::string CorpusName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.rfind(".xml"));
}

// Kept out of line so that callgrind can count exactly this call.
__attribute__((noinline)) bool MeasuredParse(Parser& parser, const std::string& text) {
    return parser.Parse(text);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int RunTimed(const std::string& parserName, const std::string& path, int runs) {
    KeepFreedMemory();
    const std::string text = ReadFile(path);
    std::unique_ptr<Parser> parser = MakeParser(parserName);
    if (!parser || text.empty()) {
        std::fprintf(stderr, "unknown parser or empty file\n");
        return 2;
    }
    const double megabytes = double(text.size()) / 1e6;
    bool accepted = true;
    double cold = 0;
    size_t memory = 0;
    std::vector<double> warm;
    for (int run = 0; run <= runs; ++run) {
        const size_t before = HeapInUse();
        const auto start = Clock::now();
        const bool ok = MeasuredParse(*parser, text);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (run == 0) {
            cold = megabytes / seconds;
            memory = HeapInUse() - before;
            accepted = ok;
        } else {
            warm.push_back(megabytes / seconds);
        }
        parser->Release();
        SettleHeap();
        if (!accepted) break;
    }
    if (!accepted) {
        std::printf("RESULT\t%s\t%s\trefused\t%zu\t-\t-\t-\t-\n", parserName.c_str(), CorpusName(path).c_str(),
                    text.size());
        return 0;
    }
    std::printf("RESULT\t%s\t%s\tok\t%zu\t%.0f\t%.0f\t%.0f\t%.2f\n", parserName.c_str(), CorpusName(path).c_str(),
                text.size(), cold, Median(warm), *std::min_element(warm.begin(), warm.end()),
                double(memory) / double(text.size()));
    return 0;
}

int RunOnce(const std::string& parserName, const std::string& path) {
    KeepFreedMemory();
    const std::string text = ReadFile(path);
    std::unique_ptr<Parser> parser = MakeParser(parserName);
    if (!parser) return 2;
    // A tiny document first, so that set-up done once per process (code page
    // tables, the allocator's first blocks) is not counted as parsing.
    parser->Parse("<warm-up/>");
    parser->Release();
    const bool ok = MeasuredParse(*parser, text);
    std::printf("ONCE\t%s\t%s\t%s\t%zu\n", parserName.c_str(), CorpusName(path).c_str(), ok ? "ok" : "refused",
                text.size());
    parser->Release();
    return 0;
}

template <typename Action>
void PrintExtra(const char* what, size_t bytes, int runs, Action action) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        action();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        SettleHeap();
    }
    const double median = Median(seconds);
    std::printf("EXTRA\t%s\t%zu\t%.1f\t%.1f\t%.0f\n", what, bytes, median * 1e3,
                *std::max_element(seconds.begin(), seconds.end()) * 1e3, double(bytes) / 1e6 / median);
}

// Visits every element depth first and reads its text.
size_t ReadAllElementTexts(CXmlDocument& doc, long& elements) {
    size_t textBytes = 0;
    int depth = 0;
    doc.Rewind();
    for (;;) {
        if (doc.FindElement(nullptr)) {
            textBytes += doc.GetElementText().size();
            ++elements;
            doc.EnterElement();
            ++depth;
        } else if (depth > 0) {
            doc.LeaveElement();
            --depth;
        } else {
            return textBytes;
        }
    }
}

int RunExtras(const std::string& directory) {
    KeepFreedMemory();
    const std::string stateFile = directory + "/statefile.xml";
    const size_t stateBytes = ReadFile(stateFile).size();
    const int runs = 5;
    PrintExtra("read the 50 MB state file into memory", stateBytes, runs, [&] { ReadFile(stateFile); });
    PrintExtra("read + SetDocumentText of the same bytes", stateBytes, runs, [&] {
        CXmlDocument doc;
        doc.SetDocumentText(ReadFile(stateFile).c_str());
    });
    textsvc::SetAnsiCodePage(936);
    PrintExtra("LoadFromFile, code page 936 (no conversion)", stateBytes, runs, [&] {
        CXmlDocument doc;
        doc.LoadFromFile(stateFile.c_str());
    });
    textsvc::SetAnsiCodePage(1252);
    PrintExtra("LoadFromFile, code page 1252 (conversion)", stateBytes, runs, [&] {
        CXmlDocument doc;
        doc.LoadFromFile(stateFile.c_str());
    });
    textsvc::SetAnsiCodePage(0);

    const std::string records = ReadFile(directory + "/records.xml");
    CXmlDocument doc(records.c_str());
    long elements = 0;
    size_t textBytes = 0;
    PrintExtra("GetElementText over every element of records", records.size(), runs, [&] {
        elements = 0;
        textBytes = ReadAllElementTexts(doc, elements);
    });
    std::printf("# GetElementText walk: %ld elements (index holds %d), %zu text bytes\n", elements,
                doc.ElementCount(), textBytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    xmlInitParser();
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--once" && argc == 4) return RunOnce(argv[2], argv[3]);
    if (first == "--extras" && argc == 3) return RunExtras(argv[2]);
    if (argc == 3 || argc == 4) return RunTimed(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 10);
    std::fprintf(stderr,
                 "usage: peer_parse_bench PARSER FILE [RUNS] | --once PARSER FILE | --extras DIRECTORY\n");
    return 2;
}
