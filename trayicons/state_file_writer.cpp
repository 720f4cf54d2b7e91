// The state file: every record, hidden ones included, as a small XML text in
// the ANSI code page, written at exit.
#include "trayicons/tray_icon_state.h"

#include "platform/replace_file.h"

#include <cstdio>

const char* const StateFileName = "Quillmere.xml";

namespace {

// Only the three characters that would break the markup are replaced; every
// other byte, double-byte characters included, is written as it is.
void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

void AppendHexLine(std::string& out, const char* name, uint32_t value) {
    char line[64];
    std::snprintf(line, sizeof line, "    <%s>0x%08X</%s>\r\n", name, unsigned(value), name);
    out += line;
}

}  // namespace

std::string FormatStateFile(const TrayIconStateTable& table) {
    std::string out = "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\"?>\r\n";
    out += "<TrayIconStates>\r\n";
    for (const TrayIconState& state : table.states) {
        out += "  <TrayIconState>\r\n";
        out += "    <path>";
        AppendEscaped(out, state.path);
        out += "</path>\r\n";
        out += "    <tips>";
        AppendEscaped(out, state.tips);
        out += "</tips>\r\n";
        out += state.bShow ? "    <bShow>True</bShow>\r\n" : "    <bShow>False</bShow>\r\n";
        AppendHexLine(out, "hWnd", state.hWnd);
        AppendHexLine(out, "hIcon", state.hIcon);
        AppendHexLine(out, "uID", state.uID);
        AppendHexLine(out, "uCallbackMessage", state.uCallbackMessage);
        out += "  </TrayIconState>\r\n";
    }
    out += "</TrayIconStates>\r\n";
    return out;
}

bool TrayIconStateTable::SaveStateFile() {
    return ReplaceFileContents(StateFileName, FormatStateFile(*this));
}
