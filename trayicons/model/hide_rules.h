// The user's rules that keep every icon of a program hidden, whatever its
// uID, however many copies run, across restarts and updates: each rule names
// its program by a path (SameProgram), and remembers which records it hid,
// so that taking the rule away shows those again and not the ones the user
// hid one by one. Portable: the table consults it at each look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A record a rule hid: its program's path and the owner's identifier of the
// icon, which outlive the window that showed it.
struct RuleHiddenIcon {
    std::string path;
    uint32_t uID = 0;
    bool operator==(const RuleHiddenIcon& other) const { return uID == other.uID && path == other.path; }
};

struct HideRule {
    std::string path;                  // the program, as the row showed it when the rule was made
    std::vector<RuleHiddenIcon> hid;   // the records it hid that the table still holds
};

class HideRules {
public:
    size_t Count() const { return rules_.size(); }
    const HideRule& operator[](size_t i) const { return rules_[i]; }
    const std::vector<HideRule>& All() const { return rules_; }

    // The rule that covers the program at `path`, or Count().
    size_t RuleFor(const std::string& path) const;
    bool Covers(const std::string& path) const { return RuleFor(path) < rules_.size(); }
    // Adds a rule for `path`; false when one covers it already.
    bool Add(const std::string& path);
    // Takes rule i away and gives it back, with what it hid.
    HideRule Remove(size_t i);
    // Rules read from the file join those of this run: a rule this run made
    // while the file could not be read is kept, one the file names again is
    // not doubled.
    void Merge(const std::vector<HideRule>& read);

    // Whether some rule hid the record of `path` and `uID`.
    bool Hid(const std::string& path, uint32_t uID) const;
    // Rule i hid this record.
    void NoteHidden(size_t i, const std::string& path, uint32_t uID);
    // A record a rule hid now stands for another icon (a restarted program's),
    // or is gone (`to` empty path: forgotten).
    void NoteMoved(const RuleHiddenIcon& from, const RuleHiddenIcon& to);

    // Whether the rules or what they hid changed since the last call, which
    // forgets it: the rules file must be written.
    bool TakeChange();

private:
    std::vector<HideRule> rules_;
    bool changed_ = false;
};
