/*
 * Cuts the system's message at its first CR or LF, so "a\r\nb" gives "a"; zero never reaches the
 * system.
 */
#include "platform/file_error.h"

#include "platform/text_services.h"

namespace filesys {

std::string FileErrorText(unsigned error) {
    if (error == 0) return std::string();
    std::string text = textsvc::SystemErrorText(error);
    const size_t lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string::npos) text.resize(lineEnd);
    return text;
}

}  // namespace filesys
