// Reading the records out of the state file's text: one record per
// "TrayIconState", each field from the first element of its name, and what
// a file cut short still holds.
#include "trayicons/state_file/state_file_records.h"

#include "xml/xml_document.h"

#include <cstring>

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

// The seven fields of a record, by the names of their elements.
enum Field { Path, Tips, BShow, HWnd, HIcon, UId, UCallbackMessage, FieldCount };
const char* const FieldNames[FieldCount] = {"path", "tips", "bShow", "hWnd", "hIcon", "uID", "uCallbackMessage"};

int FieldOf(const std::string& name) {
    for (int field = 0; field < FieldCount; ++field)
        if (name.size() == std::strlen(FieldNames[field]) && name == FieldNames[field]) return field;
    return -1;
}

void SetField(TrayIconState& state, int field, const std::string& text) {
    switch (field) {
        case Path: state.path = text; break;
        case Tips: state.tips = text; break;
        // Only the program's own word for hidden hides: a value cut off, left
        // empty or edited into anything else must never take an icon out.
        case BShow: state.bShow = text == "False" ? 0 : 1; break;
        case HWnd: state.hWnd = ReadHexField(text); break;
        case HIcon: state.hIcon = ReadHexField(text); break;
        case UId: state.uID = ReadHexField(text); break;
        case UCallbackMessage: state.uCallbackMessage = ReadHexField(text); break;
    }
}

// The text of an element that the file's end cut inside its end tag
// ("0x00000400</uCallbackMess"): whole, since its end tag had begun. Cut
// anywhere before, the text is not known to be whole: "", as if missing.
std::string TextBeforeCutEndTag(const CXmlDocument& document, const std::string& text, const std::string& name) {
    const ElementRecord element = document.Record(document.CurrentElement());
    const size_t contentStart = size_t(element.start) + size_t(element.StartTagLength());
    const size_t endTag = text.find('<', contentStart);
    if (endTag == std::string::npos) return std::string();
    const std::string closing = "</" + name + ">";
    const size_t rest = text.size() - endTag;
    if (rest >= closing.size() || text.compare(endTag, rest, closing, 0, rest) != 0) return std::string();
    return CXmlDocument::DecodeText(document.Flags(), text.data() + contentStart, int32_t(endTag - contentStart));
}

// One record's fields, each taken from the first element of its name
// wherever it stands; a field without one stays 0 or empty, but bShow, which
// stays shown.
class RecordFields {
public:
    // Takes the current element when it is a field not taken yet.
    void Take(const CXmlDocument& document, const std::string& text, const std::string& name) {
        const int field = FieldOf(name);
        if (field < 0 || (taken_ & (1u << field))) return;
        taken_ |= 1u << field;
        SetField(state_, field, document.CurrentElementIsUnended() ? TextBeforeCutEndTag(document, text, name)
                                                                   : document.GetElementText());
    }
    // A record without a path names no program: nothing could ever match
    // it, so it is not listed.
    void AppendTo(TrayIconStateTable& table) {
        if (!state_.path.empty()) table.Append(state_);
        *this = RecordFields();
    }

private:
    static TrayIconState Shown() {
        TrayIconState state;
        state.bShow = 1;
        return state;
    }

    TrayIconState state_ = Shown();
    unsigned taken_ = 0;
};

const char* const RecordName = "TrayIconState";

// Appends a record for each "TrayIconState" at the current level, from the
// current element on. A record cut short has no children: the parse places
// what it held after it, on its level, so the fields that follow it up to
// the next record are its own.
void ReadRecords(CXmlDocument& document, const std::string& text, TrayIconStateTable& table) {
    RecordFields fields;
    bool cutRecordOpen = false;
    while (document.FindElement(nullptr)) {
        const std::string name = document.GetElementName(document.CurrentElement());
        if (name != RecordName) {
            if (cutRecordOpen) fields.Take(document, text, name);
            continue;
        }
        if (cutRecordOpen) fields.AppendTo(table);
        cutRecordOpen = document.CurrentElementIsUnended();
        if (cutRecordOpen) continue;
        document.EnterElement();
        while (document.FindElement(nullptr))
            fields.Take(document, text, document.GetElementName(document.CurrentElement()));
        document.LeaveElement();
        fields.AppendTo(table);
    }
    if (cutRecordOpen) fields.AppendTo(table);
}

}  // namespace

void ReadRecordList(const std::string& text, bool holdsData, StateFileLoad& load, TrayIconStateTable& table) {
    CXmlDocument document;
    const bool wellFormed = document.SetDocumentText(text.c_str());
    if (!document.FindElement("TrayIconStates")) {
        if (holdsData) {
            load.outcome = StateFileLoad::Outcome::Unreadable;
            load.cause = StateFileLoad::Cause::NoRecordList;
        }
        return;
    }
    // A file cut short leaves "TrayIconStates" without its end tag, and the
    // parse then places the records it held after it, at the top level. They
    // are read there too, so a truncated file keeps every record before the cut.
    const bool unended = document.CurrentElementIsUnended();
    document.EnterElement();
    ReadRecords(document, text, table);
    if (unended) {
        document.LeaveElement();
        ReadRecords(document, text, table);
    }
    if (!wellFormed && load.cause == StateFileLoad::Cause::None) load.cause = StateFileLoad::Cause::Repaired;
}
