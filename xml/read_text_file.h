// Reading a document file with a result log: the file reader's typed report
// (encoding/file_report.h) written as log entries.
#pragma once

#include <string>

#include "xml/document_flags.h"

// Reads a whole file into `text` in the working encoding. `log`, when given,
// receives the file's report entries; `flags`, when given, passes options in
// and receives the file's byte-order-mark flags. True when the file was opened
// and read.
bool ReadTextFile(const char* path, std::string& text, std::string* log = nullptr,
                  DocumentFlags* flags = nullptr);
