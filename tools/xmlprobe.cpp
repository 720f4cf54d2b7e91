// xmlprobe: shows how the XML engine reads a document.
//
//   xmlprobe [--ignore-case] [--acp N] parse FILE
//   xmlprobe [--ignore-case] [--acp N] text FILE NAME [NAME...]
//   xmlprobe [--ignore-case] [--acp N] load FILE [--text OUT]
//
// "parse" prints whether the file's bytes (taken as they are) are well
// formed, the result log, and one line per element record. "text" walks
// down the named elements (FindElement and EnterElement for each name but
// the last, FindElement for the last) and prints the last one's text.
// "load" reads the file as the engine reads document files (byte-order mark,
// declared or detected encoding, conversion into the ANSI code page) and
// prints the result, the document's flags, the result log and the element
// lines; --text OUT also writes the loaded text to OUT.
// --acp chooses the ANSI code page (native builds only; on Windows the
// system's is used). An unreadable file gives exit status 2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "platform/text_services.h"
#include "xml/xml_document.h"

namespace {

constexpr int ExitUsage = 1;
constexpr int ExitUnreadable = 2;

struct Options {
    DocumentFlags flags = 0;
    std::vector<std::string> arguments;  // the command's own, after the command name
};

void Print(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Reads the file and parses its bytes unconverted; false (with a message) when
// the file cannot be read.
bool ParseFile(const std::string& path, const Options& options, CXmlDocument& doc) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "xmlprobe: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    doc.SetFlags(options.flags);
    doc.SetDocumentText(bytes.c_str());
    return true;
}

void PrintElementLines(const CXmlDocument& doc) {
    for (ElementId id = 1; id <= doc.ElementCount(); ++id) {
        const ElementRecord& r = doc.Record(id);
        char line[256];
        std::snprintf(line, sizeof line,
                      "element %d parent=%d first=%d next=%d prev=%d level=%d start=%d length=%d start_tag=%d "
                      "end_tag=%d flags=0x%x name=",
                      int(id), int(r.parent), int(r.firstChild), int(r.nextSibling), int(r.prevSibling),
                      int(r.Level()), int(r.start), int(r.length), int(r.StartTagLength()), int(r.EndTagLength()),
                      unsigned(r.Marks()));
        Print(line + doc.GetElementName(id) + "\n");
    }
}

int CommandParse(const Options& options) {
    if (options.arguments.size() != 1) return -1;
    CXmlDocument doc;
    if (!ParseFile(options.arguments[0], options, doc)) return ExitUnreadable;
    Print(std::string("well_formed ") + (doc.IsWellFormed() ? "1" : "0") + "\n");
    Print("log " + doc.ResultLog() + "\n");
    PrintElementLines(doc);
    return 0;
}

int CommandLoad(const Options& options) {
    const auto& args = options.arguments;
    if (args.size() != 1 && !(args.size() == 3 && args[1] == "--text")) return -1;
    CXmlDocument doc;
    doc.SetFlags(options.flags);
    const bool loaded = doc.LoadFromFile(args[0].c_str());
    char flags[32];
    std::snprintf(flags, sizeof flags, "flags 0x%X\n", unsigned(doc.Flags()));
    Print(std::string("result ") + (loaded ? "1" : "0") + "\n" + flags);
    Print("log " + doc.ResultLog() + "\n");
    PrintElementLines(doc);
    if (args.size() == 3) {
        std::ofstream out(args[2], std::ios::binary);
        const std::string text = doc.Text();
        out.write(text.data(), std::streamsize(text.size()));
        if (!out) {
            std::fprintf(stderr, "xmlprobe: cannot write %s\n", args[2].c_str());
            return ExitUnreadable;
        }
    }
    return 0;
}

int CommandText(const Options& options) {
    if (options.arguments.size() < 2) return -1;
    CXmlDocument doc;
    if (!ParseFile(options.arguments[0], options, doc)) return ExitUnreadable;
    const size_t names = options.arguments.size() - 1;
    for (size_t i = 1; i <= names; ++i) {
        if (!doc.FindElement(options.arguments[i].c_str())) {
            Print("found 0\n");
            return 0;
        }
        if (i < names) doc.EnterElement();
    }
    Print("found 1\ntext " + doc.GetElementText() + "\n");
    return 0;
}

struct Command {
    const char* name;
    int (*run)(const Options&);
};

// Further commands (such as reading a file in its own encoding) are added
// to this table.
const Command Commands[] = {
    {"parse", CommandParse},
    {"text", CommandText},
    {"load", CommandLoad},
};

int Usage() {
    std::fprintf(stderr,
                 "usage: xmlprobe [--ignore-case] [--acp N] parse FILE\n"
                 "       xmlprobe [--ignore-case] [--acp N] text FILE NAME [NAME...]\n"
                 "       xmlprobe [--ignore-case] [--acp N] load FILE [--text OUT]\n");
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the bytes as the engine holds them
#endif
    Options options;
    int at = 1;
    for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
        if (std::strcmp(argv[at], "--ignore-case") == 0) {
            options.flags |= IgnoreNameCase;
        } else if (std::strcmp(argv[at], "--acp") == 0 && at + 1 < argc) {
#ifdef _WIN32
            std::fprintf(stderr, "xmlprobe: --acp is for native builds; Windows uses its own code page\n");
            return ExitUsage;
#else
            textsvc::SetAnsiCodePage(unsigned(std::strtoul(argv[++at], nullptr, 10)));
#endif
        } else {
            return Usage();
        }
    }
    if (at >= argc) return Usage();
    const std::string command = argv[at++];
    options.arguments.assign(argv + at, argv + argc);
    for (const Command& c : Commands) {
        if (command != c.name) continue;
        const int status = c.run(options);
        return status < 0 ? Usage() : status;
    }
    return Usage();
}
