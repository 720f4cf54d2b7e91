#include "xml/ansi_characters.h"

#include "platform/text_services.h"

namespace ansichars {

// The text services keep one table per code page for the process, so a
// scanner may keep its pointer even if a test switches the code page later,
// and each thread may keep the last one it was given while the code page
// stays: every scanner asks, and an edit makes several.
const bool* LeadByteTable() {
    thread_local unsigned codePage = 0;
    thread_local const bool* table = nullptr;
    const unsigned now = textsvc::AnsiCodePage();
    if (!table || now != codePage) {
        table = textsvc::LeadByteTable(now);
        codePage = now;
    }
    return table;
}

bool EndsInsideCharacter(const char* text) {
    const bool* leadBytes = LeadByteTable();
    const char* p = text;
    while (*p) {
        if (leadBytes[static_cast<unsigned char>(*p)] && p[1] == '\0') return true;
        p += CharacterLength(p, leadBytes);
    }
    return false;
}

bool EndsInsideCharacter(std::string_view front, std::string_view back) {
    const bool* leadBytes = LeadByteTable();
    // A character that begins on the last byte of `front` takes the first of `back`.
    size_t at = 0;
    while (at < front.size()) at += leadBytes[static_cast<unsigned char>(front[at])] ? 2 : 1;
    const size_t inBack = at - front.size();
    if (inBack == 1 && back.empty()) return true;
    for (at = inBack; at < back.size(); at += leadBytes[static_cast<unsigned char>(back[at])] ? 2 : 1)
        if (leadBytes[static_cast<unsigned char>(back[at])] && at + 1 == back.size()) return true;
    return false;
}

}  // namespace ansichars
