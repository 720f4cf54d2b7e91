// Reading the state file back at start: one record per saved icon, in file
// order, with its saved visibility.
#include "trayicons/tray_icon_state.h"

#include "xml/xml_document.h"

#include <string_view>
#include <unordered_map>

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return uint32_t(c - '0');
    if (c >= 'a' && c <= 'f') return uint32_t(c - 'a' + 10);
    return uint32_t(c - 'A' + 10);
}

// A hexadecimal number as "%x" reads it: leading white space, an optional
// "0x" or "0X", then digits up to the first other character. Every field gets
// its own value: text with no digits, or a number too large for 32 bits,
// gives 0, never the number read for another field.
uint32_t ReadHexField(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        if (i + 2 >= text.size() || !IsHexDigit(text[i + 2])) return 0;   // "0x" alone reads as 0
        i += 2;
    }
    uint64_t value = 0;
    for (; i < text.size() && IsHexDigit(text[i]); ++i) {
        value = (value << 4) | HexDigitValue(text[i]);
        if (value > UINT32_MAX) return 0;
    }
    return uint32_t(value);
}

// Appends a record for each "TrayIconState" at the current level, from the
// current element on.
void ReadRecords(CXmlDocument& document, TrayIconStateTable& table) {
    while (document.FindElement("TrayIconState")) {
        TrayIconState state;
        document.EnterElement();
        // A missing child reads the text of whichever element is current.
        document.FindElement("path");
        state.path = document.GetElementText();
        document.FindElement("tips");
        state.tips = document.GetElementText();
        document.FindElement("bShow");
        state.bShow = document.GetElementText() == "True" ? 1 : 0;
        document.FindElement("hWnd");
        state.hWnd = ReadHexField(document.GetElementText());
        document.FindElement("hIcon");
        state.hIcon = ReadHexField(document.GetElementText());
        document.FindElement("uID");
        state.uID = ReadHexField(document.GetElementText());
        document.FindElement("uCallbackMessage");
        state.uCallbackMessage = ReadHexField(document.GetElementText());
        document.LeaveElement();
        table.Append(state);
    }
}

// What makes two records the same icon.
struct RecordKey {
    std::string_view path;
    uint32_t hWnd;
    uint32_t uID;
    uint32_t uCallbackMessage;
    bool operator==(const RecordKey& other) const {
        return hWnd == other.hWnd && uID == other.uID && uCallbackMessage == other.uCallbackMessage &&
               path == other.path;
    }
};

struct RecordKeyHash {
    size_t operator()(const RecordKey& key) const {
        uint64_t h = std::hash<std::string_view>()(key.path);
        for (uint32_t value : {key.hWnd, key.uID, key.uCallbackMessage})
            h = (h ^ value) * 0x9E3779B97F4A7C15ull;
        return size_t(h ^ (h >> 32));
    }
};

}  // namespace

void TrayIconStateTable::MergeIdenticalRecords() {
    // The keys point into the records' own paths, which stay in place until
    // the compaction below.
    std::unordered_map<RecordKey, size_t, RecordKeyHash> firstOf;
    firstOf.reserve(states.size());
    std::vector<bool> mergedAway(states.size(), false);
    bool anyMerged = false;
    for (size_t i = 0; i < states.size(); ++i) {
        const TrayIconState& state = states[i];
        const auto found = firstOf.emplace(RecordKey{state.path, state.hWnd, state.uID, state.uCallbackMessage}, i);
        if (found.second) continue;
        mergedAway[i] = true;
        anyMerged = true;
        if (state.bShow == 0) states[found.first->second].bShow = 0;
    }
    if (!anyMerged) return;
    unsavedChange_ = true;
    firstOf.clear();
    // One pass keeps the survivors in their order.
    size_t kept = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (mergedAway[i]) continue;
        if (kept != i) states[kept] = std::move(states[i]);
        ++kept;
    }
    states.erase(states.begin() + std::ptrdiff_t(kept), states.end());
}

void TrayIconStateTable::LoadStateFile() {
    Empty();
    CXmlDocument document;
    document.LoadFromFile(stateFilePath_.c_str());   // a missing or bad file leaves no elements
    const bool found = document.FindElement("TrayIconStates");
    // A file cut short leaves "TrayIconStates" without its end tag, and the
    // parse then places the records it held after it, at the top level. They
    // are read there too, so a truncated file keeps every record before the cut.
    const bool unended = found && document.CurrentElementIsUnended();
    document.EnterElement();
    ReadRecords(document, *this);
    if (unended) {
        document.LeaveElement();
        ReadRecords(document, *this);
    }
    // A file may hold one icon more than once (a run that saved it twice, or
    // an edit by hand); it comes back as one record.
    MergeIdenticalRecords();
    // The file holds what was just read.
    unsavedChange_ = false;
}
