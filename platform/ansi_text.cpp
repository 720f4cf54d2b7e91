// Character-aware cutting and searching of ANSI code page text.
#include "platform/ansi_text.h"

#include "platform/text_services.h"

namespace {

// Bytes taken by the character that starts at `pos`; a lead byte at the very
// end of the text stands alone.
size_t CharacterLength(const std::string& text, size_t pos) {
    if (textsvc::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) return 2;
    return 1;
}

}  // namespace

std::string CutAnsiText(const std::string& text, size_t maxBytes) {
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + CharacterLength(text, end);
        if (next > maxBytes) break;
        end = next;
    }
    return text.substr(0, end);
}

bool ContainsAnsiText(const std::string& haystack, const std::string& needle) {
    if (needle.empty()) return true;
    for (size_t pos = 0; pos < haystack.size(); pos += CharacterLength(haystack, pos)) {
        if (haystack.compare(pos, needle.size(), needle) == 0) return true;
    }
    return false;
}

size_t LastPathSeparator(const std::string& path) {
    size_t last = std::string::npos;
    for (size_t pos = 0; pos < path.size(); pos += CharacterLength(path, pos)) {
        if (path[pos] == '\\' || path[pos] == '/') last = pos;
    }
    return last;
}

std::u16string WidenAnsiText(const std::string& text) {
    if (text.empty()) return std::u16string();
    std::u16string wide(text.size(), u'\0');   // never more units than bytes
    const int written = textsvc::MultiByteToWide(textsvc::CodePageAnsi, 0, text.data(), int(text.size()), &wide[0],
                                                 int(wide.size()));
    wide.resize(written > 0 ? size_t(written) : 0);
    return wide;
}
