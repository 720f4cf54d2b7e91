/*
 * Turns string table patterns and ANSI paths into the UTF-16 notices about the hide rules file.
 * RulesLoadNotice and RulesSaveNotice pick a pattern by outcome, and FillIn puts in file names
 * stripped of their folders. An empty result means there is nothing to report.
 */
#include "app/rules/hide_rule_texts.h"

#include "platform/ansi_text.h"
#include "platform/ui_text.h"
#include "resources/resource.h"

namespace {

std::wstring FileName(const std::string& path) {
    const size_t slash = LastPathSeparator(path);
    return WidenAnsi(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Replaces the first occurrence only, and leaves a text without the mark as it is. The 2 is the
// mark's length, so a mark must be two characters long, as "%1" is.
void Replace(std::wstring& text, const wchar_t* mark, const std::wstring& with) {
    const size_t at = text.find(mark);
    if (at != std::wstring::npos) text.replace(at, 2, with);
}

}  // namespace

std::wstring ResourceText(UINT id) { return ui::Text(id); }

std::wstring FillIn(std::wstring pattern, const std::wstring& first, const std::wstring& second) {
    Replace(pattern, L"%1", first);
    Replace(pattern, L"%2", second);
    return pattern;
}

std::wstring WidenAnsi(const std::string& text) {
    const std::u16string wide = WidenAnsiText(text);
    // wchar_t is 16 bits on Windows, so each UTF-16 unit carries over unchanged, surrogate pairs
    // included.
    return std::wstring(wide.begin(), wide.end());
}

std::wstring RulesLoadNotice(const HideRulesLoad& load, const std::string& path) {
    switch (load.result.outcome) {
        case StateFileLoad::Outcome::Held:
            return FillIn(ResourceText(IDS_RULES_FILE_HELD), FileName(path));
        case StateFileLoad::Outcome::Unreadable:
            if (load.result.keptAside.empty()) return FillIn(ResourceText(IDS_RULES_FILE_NOT_KEPT), FileName(path));
            return FillIn(ResourceText(IDS_RULES_FILE_KEPT), FileName(path), FileName(load.result.keptAside));
        case StateFileLoad::Outcome::Missing:
        case StateFileLoad::Outcome::Read:
            break;
    }
    return std::wstring();
}

std::wstring RulesSaveNotice(const StateFileSave& save, const std::string& path) {
    return save.written ? std::wstring() : FillIn(ResourceText(IDS_RULES_FILE_NOT_WRITTEN), FileName(path));
}
