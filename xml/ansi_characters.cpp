#include "xml/ansi_characters.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "platform/text_services.h"

namespace ansichars {

const bool* LeadByteTable() {
    // One table per code page seen; tables are never freed, so a scanner may
    // keep its pointer even if a test switches the code page later.
    static std::mutex guard;
    static std::map<unsigned, std::unique_ptr<std::array<bool, 256>>> tables;
    static unsigned lastCodePage = 0;
    static const bool* lastTable = nullptr;

    const unsigned codePage = textsvc::AnsiCodePage();
    std::lock_guard<std::mutex> lock(guard);
    if (lastTable && codePage == lastCodePage) return lastTable;
    auto& slot = tables[codePage];
    if (!slot) {
        slot = std::make_unique<std::array<bool, 256>>();
        for (unsigned b = 0; b < 256; ++b)
            (*slot)[b] = textsvc::IsLeadByte(static_cast<unsigned char>(b), codePage);
    }
    lastCodePage = codePage;
    lastTable = slot->data();
    return lastTable;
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

}  // namespace ansichars
