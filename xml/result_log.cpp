// LogResult: the result log is itself markup, edited with the engine's own
// operations on a temporary document. That document reports about the log
// text into its own log (several entries make "root_has_sibling"), which is
// written through a further temporary document over at most one entry; that
// one reports nothing, so the recursion ends there.
#include "xml/xml_document.h"

namespace {

const char* TextAttributeName(uint32_t logFlags) {
    if (logFlags & LogType) return "type";
    if (logFlags & LogEncoding) return "encoding";
    if (logFlags & LogMessage) return "msg";
    return "tagname";
}

// Null when no number attribute is written.
const char* NumberAttributeName(uint32_t logFlags, int32_t number) {
    if (logFlags & LogNumber) return "n";
    if (logFlags & LogCount) return "count";
    if (logFlags & LogLength) return "length";
    return number != -1 ? "offset" : nullptr;
}

}  // namespace

void CXmlDocument::LogResult(std::string& log, const char* name, const char* value, uint32_t logFlags,
                             int32_t number, int32_t number2) {
    if (log.size() >= ResultLogLimit) return;
    CXmlDocument entries(log.c_str());
    if (logFlags & LogUpdate)
        entries.FindElement(name);
    else
        entries.AddElement(name, nullptr, InsertCompact);
    if (value) entries.SetAttribute(entries.currentId, TextAttributeName(logFlags), value);
    if (const char* numberName = NumberAttributeName(logFlags, number)) entries.SetAttribute(numberName, number);
    if (number2 != -1) entries.SetAttribute("offset2", number2);
    log.assign(entries.text.Whole());
}
