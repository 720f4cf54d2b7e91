// Any bytes as a document file: ReadTextFile and LoadFromFile read them from
// a temporary file under the ANSI code pages 936 and 1252.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "encoding/text_encoding.h"
#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "xml/read_text_file.h"
#include "xml/xml_document.h"

namespace {

// One file per process, rewritten for every input and removed at exit.
class TemporaryFile {
public:
    TemporaryFile() {
        char pattern[] = "/tmp/quillmere-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) FuzzFail("cannot create a temporary file");
        close(fd);
        path = pattern;
    }
    ~TemporaryFile() { std::remove(path.c_str()); }

    void Write(const uint8_t* data, size_t size) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
            FuzzFail("cannot write the temporary file");
    }

    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TemporaryFile file;
    file.Write(data, size);
    for (unsigned codePage : FuzzCodePages) {
        textsvc::SetAnsiCodePage(codePage);
        std::string text, log;
        DocumentFlags flags = 0;
        // An existing file is always read; only its conversion may fail, and
        // then no text stands for it.
        if (!ReadTextFile(file.path.c_str(), text, &log, &flags) &&
            (log.find(" n=\"1113\"/>") == std::string::npos || !text.empty()))
            FuzzFail("an existing file was not read");
        CXmlDocument doc;
        doc.LoadFromFile(file.path.c_str());
        if (doc.Text() != text) FuzzFail("LoadFromFile read other text than ReadTextFile");
    }
    return 0;
}
