#include "xml/ansi_characters.h"

#include "platform/text_services.h"

namespace ansichars {

// The text services keep one table per code page for the process, so a
// scanner may keep its pointer even if a test switches the code page later.
const bool* LeadByteTable() { return textsvc::LeadByteTable(textsvc::AnsiCodePage()); }

bool EndsInsideCharacter(const char* text) {
    const bool* leadBytes = LeadByteTable();
    const char* p = text;
    while (*p) {
        if (leadBytes[static_cast<unsigned char>(*p)] && p[1] == '\0') return true;
        p += CharacterLength(p, leadBytes);
    }
    return false;
}

}  // namespace ansichars
