#include "trayicons/list_text.h"

#include "platform/text_services.h"

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string OneLineText(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && !IsControl(static_cast<unsigned char>(text[first]))) {
        // A trail byte is never taken for a control character.
        first += textsvc::IsLeadByte(static_cast<unsigned char>(text[first])) && first + 1 < text.size() ? 2 : 1;
    }
    if (first == text.size()) return text;   // the usual case: nothing to change

    std::string line = text.substr(0, first);
    for (size_t pos = first; pos < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[pos]);
        if (textsvc::IsLeadByte(byte) && pos + 1 < text.size()) {
            line.append(text, pos, 2);
            pos += 2;
            continue;
        }
        if (byte == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            line += ' ';
            pos += 2;
            continue;
        }
        if (byte == '\r' || byte == '\n' || byte == '\t') {
            line += ' ';
        } else if (!IsControl(byte)) {
            line += char(byte);
        }
        ++pos;
    }
    return line;
}
