#include "trayicons/model/same_program.h"

#include <vector>

#include "platform/text_services.h"

namespace {

// The folders and the file name of a path, lower-cased; a separator that is
// the trail byte of a double-byte character splits nothing.
std::vector<std::string> Components(const std::string& path) {
    const std::string lower = textsvc::LowerCaseAnsi(path);
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < lower.size(); ++i) {
        const char c = lower[i];
        if (textsvc::IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < lower.size()) {
            parts.back() += c;
            parts.back() += lower[++i];
        } else if (c == '\\' || c == '/') {
            if (!parts.back().empty()) parts.emplace_back();   // "\\\\server" and doubled separators alike
        } else {
            parts.back() += c;
        }
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A folder that names a version: a word or none, then a number of digits and
// dots that begins and ends with a digit. `word` gets what stands before it.
bool IsVersionFolder(const std::string& name, std::string& word) {
    size_t start = name.size();
    while (start > 0 && (IsDigit(name[start - 1]) || name[start - 1] == '.')) --start;
    while (start < name.size() && name[start] == '.') ++start;   // "x.1" is "x." then "1"
    if (start == name.size() || !IsDigit(name.back())) return false;
    word = name.substr(0, start);
    // A word with digits ("x64-1.0") is a name, not a version's label.
    for (char c : word)
        if (IsDigit(c)) return false;
    return true;
}

// "progra~1" against "program files": a short form stands for a long name
// that begins with its stem (spaces dropped) and whose extension begins with
// the short form's.
bool ShortFormOf(const std::string& shortName, const std::string& longName) {
    const size_t tilde = shortName.find('~');
    if (tilde == std::string::npos || tilde == 0) return false;
    const size_t dot = shortName.find('.', tilde);
    for (size_t i = tilde + 1; i < (dot == std::string::npos ? shortName.size() : dot); ++i)
        if (!IsDigit(shortName[i])) return false;
    if (tilde + 1 == (dot == std::string::npos ? shortName.size() : dot)) return false;
    std::string squeezed;
    for (char c : longName)
        if (c != ' ') squeezed += c;
    if (squeezed.compare(0, tilde, shortName, 0, tilde) != 0) return false;
    if (dot == std::string::npos) return true;
    const size_t longDot = longName.rfind('.');
    if (longDot == std::string::npos) return false;
    const std::string extension = shortName.substr(dot + 1);
    return longName.compare(longDot + 1, extension.size(), extension) == 0;
}

bool SameName(const std::string& a, const std::string& b) {
    return a == b || ShortFormOf(a, b) || ShortFormOf(b, a);
}

}  // namespace

bool SameProgram(const std::string& a, const std::string& b) {
    const std::vector<std::string> left = Components(a);
    const std::vector<std::string> right = Components(b);
    if (left.empty() || left.size() != right.size()) return false;
    bool versionDiffered = false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (SameName(left[i], right[i])) continue;
        // The drive and the file name never differ; one folder may, by its version.
        if (i == 0 || i + 1 == left.size() || versionDiffered) return false;
        std::string leftWord, rightWord;
        if (!IsVersionFolder(left[i], leftWord) || !IsVersionFolder(right[i], rightWord) || leftWord != rightWord)
            return false;
        versionDiffered = true;
    }
    return true;
}
