// Checking element paths. Only the shape is checked here; FindElement uses
// nothing of a relative path but its first name.
#include "xml/element_path.h"

#include "xml/ansi_characters.h"

namespace {

class PathReader {
public:
    explicit PathReader(const char* path) : at(path), leadBytes(ansichars::LeadByteTable()) {}

    char Peek() const { return *at; }
    bool Take(char c) {
        if (*at != c) return false;
        ++at;
        return true;
    }

    // One or more name characters; false when there is none.
    bool Name() {
        const char* begin = at;
        while (!IsPathNameDelimiter(*at)) at += ansichars::CharacterLength(at, leadBytes);
        return at != begin;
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
        const char quote = *at;
        if (quote == '\'' || quote == '"') {
            ++at;
            while (*at != quote) {
                if (*at == '\0') return false;
                at += ansichars::CharacterLength(at, leadBytes);
            }
            ++at;
            return true;
        }
        while (*at != ']') {
            if (*at == '\0') return false;
            at += ansichars::CharacterLength(at, leadBytes);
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
    const char* at;
    const bool* leadBytes;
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
