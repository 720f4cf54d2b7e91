// The encoding a document declares about itself, for the file reader
// (encoding/document_file.h) and for callers that check a written file.
#pragma once

#include <string>

// The XML declaration at offset 0, or an HTML "meta" tag's charset. "" when
// none. The text ends at its first NUL.
std::string GetDeclaredEncoding(const char* text);
