/*
 * Keeps the hide rules and the records each one hid. Rules match a program through SameProgram,
 * the first match winning, while hidden records match by exact path and uID. Edits raise one
 * shared flag, which TakeChange hands over and clears.
 */
#include "trayicons/model/hide_rules.h"

#include <algorithm>

#include "trayicons/model/same_program.h"

size_t HideRules::RuleFor(const std::string& path) const {
    // An empty path belongs to no rule; the size, one past the last index, means none.
    if (path.empty()) return rules_.size();
    for (size_t i = 0; i < rules_.size(); ++i)
        if (SameProgram(rules_[i].path, path)) return i;
    return rules_.size();
}

bool HideRules::Add(const std::string& path) {
    if (path.empty() || Covers(path)) return false;
    rules_.push_back(HideRule{path, {}});
    changed_ = true;
    return true;
}

HideRule HideRules::Remove(size_t i) {
    if (i >= rules_.size()) return HideRule();
    HideRule removed = std::move(rules_[i]);
    rules_.erase(rules_.begin() + std::ptrdiff_t(i));
    changed_ = true;
    return removed;
}

void HideRules::Merge(const std::vector<HideRule>& read) {
    for (const HideRule& rule : read) {
        size_t i = RuleFor(rule.path);
        // i was the old size, so it now indexes the new rule: with 2 rules, i is 2 and rules_[2]
        // was just added.
        if (i == rules_.size()) rules_.push_back(HideRule{rule.path, {}});
        for (const RuleHiddenIcon& icon : rule.hid) NoteHidden(i, icon.path, icon.uID);
    }
}

bool HideRules::Hid(const std::string& path, uint32_t uID) const {
    const RuleHiddenIcon icon{path, uID};
    for (const HideRule& rule : rules_)
        if (std::find(rule.hid.begin(), rule.hid.end(), icon) != rule.hid.end()) return true;
    return false;
}

void HideRules::NoteHidden(size_t i, const std::string& path, uint32_t uID) {
    // A record noted under any rule is not noted again, even for another rule.
    if (i >= rules_.size() || Hid(path, uID)) return;
    rules_[i].hid.push_back(RuleHiddenIcon{path, uID});
    changed_ = true;
}

void HideRules::NoteMoved(const RuleHiddenIcon& from, const RuleHiddenIcon& to) {
    for (HideRule& rule : rules_) {
        auto found = std::find(rule.hid.begin(), rule.hid.end(), from);
        if (found == rule.hid.end()) continue;
        if (to.path.empty()) rule.hid.erase(found);
        else *found = to;
        changed_ = true;
        return;
    }
}

bool HideRules::TakeChange() {
    const bool changed = changed_;
    changed_ = false;
    return changed;
}
