// Reading a whole document file into the working encoding.
#include "encoding/document_file.h"
#include "encoding/text_encoding.h"

bool ReadDocumentFile(const char* path, DeclaredEncodingReader declaredEncoding, std::string& text,
                      TextFileReport& report, FileFlags& flags) {
    DocumentFile file;
    file.flags = flags | FileRead;
    const bool opened = file.OpenDocumentFile(path, declaredEncoding);
    report.opening = file.report;
    report.reading.clear();
    text.clear();
    if (!opened) {
        file.CloseDocumentFile();   // opened by the system but not readable; no report
        return false;
    }
    const bool read = file.ReadDocumentText(text, file.fileSize - file.position);
    file.CloseDocumentFile();
    file.flags &= ~(FileRead | FileWrite | FileAppend);
    report.reading = file.report;
    flags = file.flags;
    return read;
}
