// Reading a whole document file into the working encoding, and loading a
// document from a file.
#include "encoding/document_file.h"
#include "encoding/text_encoding.h"
#include "xml/xml_document.h"

bool ReadTextFile(const char* path, std::string& text, std::string* log, DocumentFlags* flags) {
    DocumentFile file;
    file.flags = (flags ? *flags : 0) | FileRead;
    const bool opened = file.OpenDocumentFile(path);
    if (log) *log = file.report;
    text.clear();
    if (!opened) {
        file.CloseDocumentFile();   // opened by the system but not readable; no report
        return false;
    }
    file.blockBytes = file.fileSize - file.position;
    const bool read = file.ReadDocumentText(text);
    file.CloseDocumentFile();
    file.flags &= ~(FileRead | FileWrite | FileAppend);
    if (log) *log += file.report;
    if (flags) *flags = file.flags;
    return read;
}

bool CXmlDocument::LoadFromFile(const char* path) {
    if (flags & (FileRead | FileWrite)) return false;
    const bool read = ReadTextFile(path, text, &resultLog, &flags);
    // A failed read leaves the text empty; parsing it keeps the element index
    // in step with the text.
    Parse();
    return read;
}
