/*
 * Loads and writes the hide rules as a small XML file. Loading reads the text, parses it into
 * rules and, when the content can't be used, has the file moved aside before reporting the
 * outcome. Saving takes two steps: the rules are formatted into one string, which then replaces
 * the file's contents. Paths are converted from the ANSI code page to UTF-8 on the way out.
 */
#include "trayicons/model/hide_rules_file.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/text_services.h"
#include "trayicons/state_file/state_file_keeping.h"
#include "trayicons/state_file/state_file_text.h"
#include "xml/xml_document.h"

const char* const HideRulesFileName = "QuillmereRules.xml";

namespace {

using Outcome = StateFileLoad::Outcome;
using Cause = StateFileLoad::Cause;

const char* const RootName = "HideRules";

// Text of the ANSI code page as UTF-8: the file holds every path whole
// whatever the code page of the machine that reads it.
std::string Utf8Of(const std::string& ansi) {
    const std::u16string wide = WidenAnsiText(ansi);
    if (wide.empty()) return std::string();
    // The first call has no output buffer and just measures; the second fills a string of that
    // size. A failed measurement gives an empty string.
    const int size = textsvc::WideToMultiByte(textsvc::CodePageUtf8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                              nullptr);
    std::string utf8(size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        textsvc::WideToMultiByte(textsvc::CodePageUtf8, 0, wide.data(), int(wide.size()), &utf8[0], size, nullptr);
    return utf8;
}

// Works character by character, so an ampersand it adds is not escaped again. The unsigned cast
// matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, compare below 0x20
// and turn into spaces.
void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += (static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
        }
    }
}

// Base 16 accepts the "0x" prefix that FormatHideRulesFile writes; text that does not start with a
// hex number gives 0.
uint32_t ReadHex(const std::string& text) { return uint32_t(std::strtoul(text.c_str(), nullptr, 16)); }

// One "hid": the record's path and uID; false when either is missing.
bool ReadHidden(CXmlDocument& document, RuleHiddenIcon& icon) {
    bool path = false, uID = false;
    document.EnterElement();
    while (document.FindElement(nullptr)) {
        const std::string name = document.GetElementName(document.CurrentElement());
        // The first path that is not empty wins, since an empty one leaves `path` false. For uID
        // the first element wins, whatever its text.
        if (name == "path" && !path) {
            icon.path = document.GetElementText();
            path = !icon.path.empty();
        } else if (name == "uID" && !uID) {
            icon.uID = ReadHex(document.GetElementText());
            uID = true;
        }
    }
    // Must run on failure too, so that the caller's search goes on among the rule's children.
    document.LeaveElement();
    return path && uID;
}

// The rules of a well-formed text; false when it has no "HideRules".
bool ReadRules(const std::string& text, std::vector<HideRule>& rules) {
    CXmlDocument document;
    if (!document.SetDocumentText(text.c_str()) || !document.FindElement(RootName)) return false;
    document.EnterElement();
    while (document.FindElement("Rule")) {
        HideRule rule;
        document.EnterElement();
        while (document.FindElement(nullptr)) {
            const std::string name = document.GetElementName(document.CurrentElement());
            // Made anew for each child, so a "hid" that lacks a part can't pass its half-filled
            // values to the next one.
            RuleHiddenIcon icon;
            if (name == "path" && rule.path.empty()) rule.path = document.GetElementText();
            else if (name == "hid" && ReadHidden(document, icon)) rule.hid.push_back(icon);
        }
        document.LeaveElement();
        // A rule without a path names no program.
        if (!rule.path.empty()) rules.push_back(std::move(rule));
    }
    return true;
}

}  // namespace

std::string HideRulesPathBeside(const std::string& stateFilePath) {
    const size_t slash = LastPathSeparator(stateFilePath);
    // Keeps the separator: for "C:\data\state.xml" the folder part is "C:\data\". A bare file name
    // gives a bare rules name.
    return slash == std::string::npos ? std::string(HideRulesFileName)
                                      : stateFilePath.substr(0, slash + 1) + HideRulesFileName;
}

HideRulesLoad LoadHideRulesFile(const std::string& path, const LockedFileWait& wait) {
    HideRulesLoad load;
    StateFileText file = ReadStateFileText(path.c_str(), wait);
    load.result.outcome = file.outcome;
    load.result.cause = file.cause;
    load.result.reason = std::move(file.reason);
    if (file.outcome == Outcome::Missing) return load;
    // Returns before the keeping step: a file that is merely locked stays where it is, and its
    // rules are reported as held rather than damaged.
    if (file.cause == Cause::Locked) {
        load.result.outcome = Outcome::Held;
        return load;
    }
    if (file.outcome == Outcome::Read) {
        // Only a file read cleanly is believed: a damaged one hides nothing.
        if (file.cause == Cause::None && ReadRules(file.text, load.rules)) return load;
        load.rules.clear();
        load.result.outcome = Outcome::Unreadable;
        // The text was read without trouble but is not usable rules XML, so no cause is set yet; a
        // cause from the read itself is kept.
        if (load.result.cause == Cause::None) load.result.cause = Cause::Repaired;
    }
    const filesys::KeptFile kept = KeepStateFile(path, StateFileKeeping::MoveAside);
    load.result.keptAside = kept.path;
    // The file could not be moved aside and is still in place, so the caller is told not to write
    // over it. The reason from the read takes precedence over that of the failed move.
    if (kept.error != 0) {
        load.mustNotWrite = true;
        if (load.result.reason.empty()) load.result.reason = filesys::FileErrorText(kept.error);
    }
    return load;
}

std::string FormatHideRulesFile(const std::vector<HideRule>& rules) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<HideRules>\r\n";
    char number[16];
    for (const HideRule& rule : rules) {
        out += "\t<Rule>\r\n\t\t<path>";
        AppendEscaped(out, Utf8Of(rule.path));
        out += "</path>\r\n";
        for (const RuleHiddenIcon& icon : rule.hid) {
            // Ten characters and the NUL fit the 16-byte buffer; a uID of 26 becomes 0x0000001A.
            std::snprintf(number, sizeof number, "0x%08X", unsigned(icon.uID));
            out += "\t\t<hid><path>";
            AppendEscaped(out, Utf8Of(icon.path));
            out += "</path><uID>";
            out += number;
            out += "</uID></hid>\r\n";
        }
        out += "\t</Rule>\r\n";
    }
    out += "</HideRules>\r\n";
    return out;
}

StateFileSave WriteHideRulesFile(const std::string& path, const std::string& text) {
    StateFileSave save;
    unsigned error = 0;
    save.written = ReplaceFileContents(path, text, &error);
    if (!save.written) save.reason = filesys::FileErrorText(error);
    return save;
}
