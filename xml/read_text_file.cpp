// Reading a whole document file into the working encoding, and loading a
// document from a file. The log is written here, from the reader's entries.
#include "xml/read_text_file.h"

#include <utility>

#include "encoding/text_encoding.h"
#include "xml/declared_encoding.h"
#include "xml/result_entries.h"
#include "xml/xml_document.h"

bool ReadTextFile(const char* path, std::string& text, std::string* log, DocumentFlags* flags) {
    TextFileReport report;
    FileFlags fileFlags = flags ? *flags : 0;
    const bool read = ReadDocumentFile(path, GetDeclaredEncoding, text, report, fileFlags);
    // Each part keeps the limit of a log of its own.
    if (log) *log = resultlog::Text(report.opening) + resultlog::Text(report.reading);
    if (flags) *flags = fileFlags;
    return read;
}

bool CXmlDocument::LoadFromFile(const char* path) {
    if (flags & (FileRead | FileWrite)) return false;
    std::string fileText;
    const bool read = ReadTextFile(path, fileText, &resultLog, &flags);
    text.Assign(std::move(fileText));
    // A failed read leaves the text empty; parsing it keeps the element index
    // in step with the text.
    Parse();
    return read;
}
