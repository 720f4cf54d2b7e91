// The state file: every record, hidden ones included, as a small XML text in
// the ANSI code page.
#include "trayicons/model/tray_icon_state.h"

#include "encoding/text_encoding.h"
#include "platform/file_error.h"
#include "platform/replace_file.h"
#include "platform/text_services.h"
#include "trayicons/state_file/state_file_keeping.h"

#include <cstdio>
#include <cstring>
#include <vector>

const char* const StateFileName = "Quillmere.xml";

namespace {

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Only the three characters that would break the markup are escaped; control
// characters XML does not allow (NUL included) become spaces, so that any XML
// reader accepts the file. Every other byte, double-byte characters included,
// is written as it is: a trail byte is never below 0x40, so none is touched.
void AppendEscaped(std::string& out, const char* text, size_t length) {
    size_t plain = 0;   // start of the run of bytes that go out unchanged
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool replaced = c == '&' || c == '<' || c == '>' || (c < 0x20 && c != '\t' && c != '\n' && c != '\r');
        if (!replaced) continue;
        out.append(text + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += ' ';
        }
    }
    out.append(text + plain, length - plain);
}

// Whether UTF-16 units hold only characters XML allows beyond ASCII: no
// lone surrogate, no U+FFFE or U+FFFF.
bool AreXmlCharacters(const char16_t* units, int count) {
    for (int i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit == 0xFFFE || unit == 0xFFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Writes texts of the ANSI code page under the encoding the file declares.
// The file must hold only whole characters of that encoding: a lead byte cut
// from its trail byte (a tooltip cut short) would otherwise swallow the "<"
// of the end tag that follows.
class TextWriter {
public:
    TextWriter() : codePage_(textsvc::AnsiCodePage()), encoding_(CodePageToEncodingName(int(codePage_))) {
        // A code page without a name the engine knows: the texts go out as
        // UTF-8, which every reader knows and the loader converts back.
        if (encoding_.empty()) {
            toUtf8_ = true;
            encoding_ = "UTF-8";
        }
    }

    const std::string& EncodingName() const { return encoding_; }

    void Append(std::string& out, const std::string& text) {
        if (IsAscii(text)) {
            AppendEscaped(out, text.data(), text.size());
            return;
        }
        const std::string& bytes = toUtf8_ ? ToUtf8(text) : text;
        const unsigned codePage = toUtf8_ ? textsvc::CodePageUtf8 : codePage_;
        if (AreWholeCharacters(codePage, bytes.data(), bytes.size()))
            AppendEscaped(out, bytes.data(), bytes.size());
        else
            AppendCharacterByCharacter(out, codePage, bytes);
    }

private:
    bool AreWholeCharacters(unsigned codePage, const char* bytes, size_t length) {
        if (length > size_t(INT32_MAX)) return false;
        if (wide_.size() < length) wide_.resize(length);
        const int units = textsvc::MultiByteToWide(codePage, textsvc::ErrInvalidChars, bytes, int(length),
                                                   wide_.data(), int(length));
        return units > 0 && AreXmlCharacters(wide_.data(), units);
    }

    // The slow way, for a text holding a byte sequence that is no character:
    // each such byte becomes the replacement character.
    void AppendCharacterByCharacter(std::string& out, unsigned codePage, const std::string& text) {
        for (size_t i = 0; i < text.size();) {
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            if (lead < 0x80) {
                AppendEscaped(out, &text[i], 1);
                ++i;
                continue;
            }
            size_t length = 1;
            if (codePage == textsvc::CodePageUtf8)
                length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            else if (textsvc::IsLeadByte(lead, codePage))
                length = 2;
            if (i + length <= text.size() && AreWholeCharacters(codePage, &text[i], length)) {
                out.append(text, i, length);
                i += length;
            } else {
                out += ReplacementChar;
                ++i;
            }
        }
    }

    std::string& ToUtf8(const std::string& text) {
        utf8_.clear();
        TextConversion conversion("", text.data(), int32_t(text.size()));
        const int32_t size = conversion.ConvertText(nullptr, "UTF-8");
        if (size > 0) {
            utf8_.resize(size_t(size));
            if (conversion.ConvertText(&utf8_[0]) == size) return utf8_;
        }
        // Not convertible here: the ASCII survives.
        utf8_ = text;
        for (char& c : utf8_)
            if (static_cast<unsigned char>(c) >= 0x80) c = ReplacementChar;
        return utf8_;
    }

    unsigned codePage_;
    std::string encoding_;
    bool toUtf8_ = false;
    std::vector<char16_t> wide_;
    std::string utf8_;
};

// "    <name>0x%08X</name>" and a line end.
void AppendHexLine(std::string& out, const char* name, uint32_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    const size_t nameLength = std::strlen(name);   // at most "uCallbackMessage"
    char line[80];
    char* p = line;
    std::memcpy(p, "    <", 5);
    p += 5;
    std::memcpy(p, name, nameLength);
    p += nameLength;
    std::memcpy(p, ">0x", 3);
    p += 3;
    for (int shift = 28; shift >= 0; shift -= 4) *p++ = Digits[(value >> shift) & 0xF];
    std::memcpy(p, "</", 2);
    p += 2;
    std::memcpy(p, name, nameLength);
    p += nameLength;
    std::memcpy(p, ">\r\n", 3);
    p += 3;
    out.append(line, size_t(p - line));
}

}  // namespace

std::string FormatStateFile(const TrayIconStateTable& table) {
    TextWriter writer;
    // The declaration names the encoding the texts are written in, so that the
    // file reads back on any code page ("GB2312" on 936, as it always was).
    std::string out = "<?xml version=\"1.0\" encoding=\"" + writer.EncodingName() + "\" standalone=\"yes\"?>\r\n";
    // A record without its texts takes 243 bytes; escaping seldom adds much.
    size_t expected = out.size() + 40;
    for (size_t i = 0; i < table.Count(); ++i) expected += 243 + table[i].path.size() + table[i].tips.size();
    out.reserve(expected);
    out += "<TrayIconStates>\r\n";
    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        out += "  <TrayIconState>\r\n";
        out += "    <path>";
        writer.Append(out, state.path);
        out += "</path>\r\n";
        out += "    <tips>";
        writer.Append(out, state.tips);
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

StateFileSave WriteStateFile(const std::string& path, const std::string& text, StateFileKeeping keepFirst) {
    StateFileSave save;
    // The file the load could not keep aside is kept first, or not replaced.
    const filesys::KeptFile kept = KeepStateFile(path, keepFirst);
    if (kept.error != 0) {
        save.reason = filesys::FileErrorText(kept.error);
        return save;
    }
    save.keptAside = kept.path;
    unsigned error = 0;
    save.written = ReplaceFileContents(path, text, &error);
    if (!save.written) save.reason = filesys::FileErrorText(error);
    return save;
}

StateFileSave WriteStateFileBeside(const std::string& path, const std::string& text) {
    StateFileSave save;
    // Written whole under a working name, then given a name no earlier file has.
    const std::string working = path + ".this-run";
    unsigned error = 0;
    if (ReplaceFileContents(working, text, &error)) {
        const filesys::KeptFile kept = filesys::KeepAside(working, "this-run", filesys::KeepBy::Moving, path);
        if (kept.error == 0) {
            save.written = true;
            save.writtenBeside = kept.path;
            return save;
        }
        error = kept.error;
        std::remove(working.c_str());
    }
    save.reason = filesys::FileErrorText(error);
    return save;
}

StateFileSave TrayIconStateTable::SaveStateFile() {
    const StateFileSave save = WriteStateFile(stateFilePath_, FormatStateFile(*this), keepBeforeSave_);
    if (save.written || !save.keptAside.empty()) keepBeforeSave_ = StateFileKeeping::Nothing;
    return save;
}
