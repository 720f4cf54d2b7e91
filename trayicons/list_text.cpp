#include "trayicons/list_text.h"

#include "platform/text_services.h"

#include <vector>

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

std::string ElidePathMiddle(const std::string& path, int room, const std::function<int(const std::string&)>& width) {
    if (width(path) <= room) return path;
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash == 0) return path;   // no folders to leave out
    const std::string tail = "...\\" + path.substr(slash + 1);
    // Where whole characters of the folder part end: every place a cut may go.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < slash;) {
        i += textsvc::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < slash ? 2 : 1;
        cuts.push_back(i);
    }
    // The longest start that still fits; the width grows with the start.
    size_t low = 0, high = cuts.size();   // cuts[0..low) fit, found by halving
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (width(path.substr(0, cuts[middle]) + tail) <= room) low = middle + 1;
        else high = middle;
    }
    return low == 0 ? tail : path.substr(0, cuts[low - 1]) + tail;
}
