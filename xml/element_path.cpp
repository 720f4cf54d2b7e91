// Checking element paths. Only the shape is checked here; FindElement uses
// nothing of a relative path but its first name.
#include "xml/element_path.h"

#include "xml/ansi_characters.h"

namespace {

class PathReader {
public:
    explicit PathReader(const char* path) : at_(path), leadBytes_(ansichars::LeadByteTable()) {}

    char Peek() const { return *at_; }
    bool Take(char c) {
        if (*at_ != c) return false;
        ++at_;
        return true;
    }

    // One or more name characters; false when there is none.
    bool Name() {
        const char* begin = at_;
        while (!IsPathNameDelimiter(*at_)) at_ += ansichars::CharacterLength(at_, leadBytes_);
        return at_ != begin;
    }

    // "[" (number | "@" name ["=" value] | name) "]", the "[" already taken.
    // A number is itself a name, so it needs no rule of its own here.
    bool PredicateBody() {
        if (Take('@')) {
            if (!Name()) return false;
            if (Take('=') && !Value()) return false;
        } else if (!Name()) {
            return false;
        }
        return Take(']');
    }

    // A quoted value runs to the same quote; an unquoted one to the next "]".
    bool Value() {
        const char quote = *at_;
        if (quote == '\'' || quote == '"') {
            ++at_;
            while (*at_ != quote) {
                if (*at_ == '\0') return false;
                at_ += ansichars::CharacterLength(at_, leadBytes_);
            }
            ++at_;
            return true;
        }
        while (*at_ != ']') {
            if (*at_ == '\0') return false;
            at_ += ansichars::CharacterLength(at_, leadBytes_);
        }
        return true;
    }

    // name [predicate], or, when allowed, the final "@" name.
    bool Step(bool attributeAllowed, bool& wasAttribute) {
        wasAttribute = false;
        if (attributeAllowed && Take('@')) {
            wasAttribute = true;
            return Name();
        }
        if (!Name()) return false;
        return !Take('[') || PredicateBody();
    }

    // Steps separated by "/", up to the end of the path. The first step may
    // be an attribute only when a "/" stands before it.
    bool Steps(bool firstAfterSlash, bool singleStep) {
        bool afterSlash = firstAfterSlash;
        for (;;) {
            bool wasAttribute = false;
            if (!Step(afterSlash, wasAttribute)) return false;
            if (Peek() == '\0') return true;
            if (wasAttribute || singleStep || !Take('/')) return false;
            afterSlash = true;
        }
    }

private:
    const char* at_;
    const bool* leadBytes_;
};

}  // namespace

ElementPathKind ClassifyElementPath(const char* path) {
    if (!path || path[0] == '\0') return ElementPathKind::Empty;
    PathReader reader(path);
    if (reader.Take('/')) {
        if (reader.Take('/'))
            return reader.Steps(true, true) ? ElementPathKind::Anywhere : ElementPathKind::Invalid;
        return reader.Steps(true, false) ? ElementPathKind::Absolute : ElementPathKind::Invalid;
    }
    return reader.Steps(false, false) ? ElementPathKind::Relative : ElementPathKind::Invalid;
}
