// The markup rules this reading follows, construct by construct, are those
// the engine documents for its lenient parse:
//   - text runs to the next '<' that begins a character;
//   - "<" and a letter, '_', ':' or any byte from 'a' up opens a start tag;
//     its name runs to whitespace, '/' or '>'; behind it an attribute value
//     follows '=' and optional whitespace, a quoted one running to its
//     closing quote (so '>' and '/' inside it are plain characters), an
//     unquoted one to whitespace or '>'; the first other '>' ends the tag,
//     which is empty when "/>" ends it, unless the slash ends an unquoted
//     value ("<a x=y/>");
//   - "</" opens an end tag: a name, then anything up to '>';
//   - "<?", "<!--" and "<![C" open bodies that end at "?>", "-->" and "]]>"
//     (the opening's own bytes may count: "<!-->" is a whole comment);
//   - "<!D" opens a document type that nests the constructs of its internal
//     subset and ends at a '>' of its own level;
//   - anything else after '<' is malformed and passed over up to the next
//     '<' or just past the next '>';
//   - a construct the text ends inside makes nothing;
//   - an end tag closes the innermost open element it names (the whole name,
//     or its part before '=', '[' or ']'); elements left open inside it, and
//     at the end of the text, are unended: each covers its start tag only,
//     and its children follow it as its siblings. An end tag that names no
//     open element closes nothing.
#include "tests/core/reference_element_reader.h"

#include <cstddef>

#include "platform/text_services.h"

namespace refreader {

namespace {

// The record's limits: a start tag of 4,194,304 bytes or more, or one that
// would open a 65,536th level, makes no element; an end tag of 1,024 bytes or
// more closes nothing.
constexpr int32_t LongestStartTag = (1 << 22) - 1;
constexpr size_t DeepestLevel = 0xFFFF;
constexpr int32_t LongestEndTag = (1 << 10) - 1;

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool BeginsStartTagName(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 'a';
}

bool EndsTagName(char c) { return c == '\0' || IsWhitespace(c) || c == '/' || c == '>'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// An end tag's name closes an element whose name it equals, or whose part
// before '=', '[' or ']' it equals. Ignoring case, ASCII letters fold up to
// the first byte above 0x7F that both names share.
bool NamesElement(const std::string& endName, const std::string& openName, bool ignoreCase) {
    if (endName.size() > openName.size()) return false;
    bool folding = ignoreCase;
    for (size_t i = 0; i < endName.size(); ++i) {
        const char a = openName[i];
        const char b = endName[i];
        if (a == b) {
            if (static_cast<unsigned char>(a) > 0x7F) folding = false;
            continue;
        }
        if (!folding || Upper(a) != Upper(b)) return false;
    }
    if (endName.size() == openName.size()) return true;
    const char rest = openName[endName.size()];
    return rest == '=' || rest == '[' || rest == ']';
}

// Where reading a construct stopped: behind it, before the '<' that ended
// a malformed one, or at the NUL when the text ended first (`whole` false).
struct Reach {
    size_t end;
    bool whole;
};

// The element tree as the tags build it, repaired as they come.
class Tree {
public:
    explicit Tree(bool ignoreNameCase) : ignoreCase_(ignoreNameCase), nodes_(1) {}

    void StartTag(size_t start, size_t length, std::string name, bool empty) {
        if (length > size_t(LongestStartTag) || open_.size() > DeepestLevel) return;
        const int32_t id = int32_t(nodes_.size());
        Node node;
        node.start = int32_t(start);
        node.startTagLength = int32_t(length);
        node.length = node.startTagLength;
        node.parent = open_.empty() ? 0 : open_.back();
        node.name = std::move(name);
        nodes_.push_back(std::move(node));
        nodes_[size_t(nodes_.back().parent)].children.push_back(id);
        if (!empty) open_.push_back(id);
    }

    void EndTag(size_t start, size_t length, const std::string& name) {
        size_t k = open_.size();
        while (k > 0 && !NamesElement(name, nodes_[size_t(open_[k - 1])].name, ignoreCase_)) --k;
        if (k == 0 || length > size_t(LongestEndTag)) return;
        while (open_.size() > k) CloseUnended();
        Node& closed = nodes_[size_t(open_.back())];
        closed.length = int32_t(start + length) - closed.start;
        closed.endTagLength = int32_t(length);
        open_.pop_back();
    }

    std::vector<Element> Finish() {
        while (!open_.empty()) CloseUnended();
        std::vector<Element> elements(nodes_.size());
        elements[0].first = nodes_[0].children.empty() ? 0 : nodes_[0].children.front();
        // Parents come before their children, so each level is known when
        // its children are reached.
        for (size_t id = 0; id < nodes_.size(); ++id) {
            const std::vector<int32_t>& children = nodes_[id].children;
            for (size_t i = 0; i < children.size(); ++i) {
                const Node& node = nodes_[size_t(children[i])];
                Element& e = elements[size_t(children[i])];
                e.start = node.start;
                e.length = node.length;
                e.startTagLength = node.startTagLength;
                e.endTagLength = node.endTagLength;
                e.unended = node.unended;
                e.parent = int32_t(id);
                e.level = id == 0 ? 0 : elements[id].level + 1;
                e.first = node.children.empty() ? 0 : node.children.front();
                e.firstChild = i == 0;
                e.next = i + 1 < children.size() ? children[i + 1] : 0;
                e.prev = i == 0 ? children.back() : children[i - 1];
            }
        }
        return elements;
    }

private:
    struct Node {
        int32_t start = 0, length = 0, startTagLength = 0, endTagLength = 0;
        bool unended = false;
        int32_t parent = 0;
        std::string name;
        std::vector<int32_t> children;
    };

    // The innermost open element has no end tag: it keeps its start tag
    // only, and its children follow it in its parent, whose last child it is.
    void CloseUnended() {
        const int32_t id = open_.back();
        open_.pop_back();
        Node& node = nodes_[size_t(id)];
        node.unended = true;
        node.length = node.startTagLength;
        std::vector<int32_t> children;
        children.swap(node.children);
        const int32_t parent = node.parent;
        for (int32_t child : children) {
            nodes_[size_t(child)].parent = parent;
            nodes_[size_t(parent)].children.push_back(child);
        }
    }

    bool ignoreCase_;
    std::vector<Node> nodes_;    // by id; 0 is the document
    std::vector<int32_t> open_;  // open elements, outermost first
};

class Reader {
public:
    Reader(const char* text, const CodePageCharacters& characters, bool ignoreNameCase)
        : text_(text), characters_(characters), tree_(ignoreNameCase) {}

    std::vector<Element> Read() {
        size_t at = 0;
        while (text_[at] != '\0') at = text_[at] == '<' ? Markup(at, false).end : Next(at);
        return tree_.Finish();
    }

private:
    size_t Next(size_t at) const { return at + size_t(characters_.Length(text_ + at)); }

    // The construct whose '<' is at `at`; inside a document type's internal
    // subset tags make no elements, "<!" opens a comment or a declaration,
    // and "<![" is malformed.
    Reach Markup(size_t at, bool inDocumentType) {
        const char c = text_[at + 1];
        if (BeginsStartTagName(c)) return StartTag(at, inDocumentType);
        if (c == '/') return EndTag(at, inDocumentType);
        if (c == '?') return DelimitedBody(at + 2, '?', 1);
        if (c != '!') return Malformed(at + 1);
        const char d = text_[at + 2];
        if (d == '-' && text_[at + 3] == '-') return DelimitedBody(at + 4, '-', 2);
        if (d == '-') return Malformed(at + 3);
        if (inDocumentType) {
            if (d == 'A' || d == 'E' || d == 'N') return Declaration(at + 2);
            return Malformed(at + 2);
        }
        if (d == '[' && text_[at + 3] == 'C') return DelimitedBody(at + 4, ']', 2);
        if (d == '[') return Malformed(at + 3);
        if (d == 'D') return DocumentType(at + 3);
        return Malformed(at + 2);
    }

    size_t NameEnd(size_t at) const {
        while (!EndsTagName(text_[at])) at = Next(at);
        return at;
    }

    Reach StartTag(size_t start, bool inDocumentType) {
        const size_t nameEnd = NameEnd(start + 1);
        size_t at = nameEnd;
        bool inUnquotedValue = false;  // the '>' that ends the tag also ends an unquoted value
        for (;;) {
            const char c = text_[at];
            if (c == '\0') return {at, false};
            if (c == '>') break;
            if (c != '=') {
                at = Next(at);
                continue;
            }
            ++at;
            while (IsWhitespace(text_[at])) ++at;
            const char quote = text_[at];
            if (quote == '\0') return {at, false};
            if (quote == '>') break;
            if (quote == '"' || quote == '\'') {
                for (at = at + 1; text_[at] != quote; at = Next(at))
                    if (text_[at] == '\0') return {at, false};
                ++at;
                continue;
            }
            for (at = Next(at); !IsWhitespace(text_[at]) && text_[at] != '>'; at = Next(at))
                if (text_[at] == '\0') return {at, false};
            if (text_[at] == '>') {
                inUnquotedValue = true;
                break;
            }
            ++at;
        }
        const size_t end = at + 1;
        if (!inDocumentType)
            tree_.StartTag(start, end - start, std::string(text_ + start + 1, nameEnd - start - 1),
                           EndsWithEmptyMark(nameEnd, at, inUnquotedValue));
        return {end, true};
    }

    // "/>" ends an empty-element tag, unless the slash is the last character
    // of an unquoted value: it stands alone, or behind whitespace or a quote.
    bool EndsWithEmptyMark(size_t nameEnd, size_t close, bool inUnquotedValue) const {
        size_t last = close, beforeLast = close;  // close: no such character
        for (size_t at = nameEnd; at < close; at = Next(at)) {
            beforeLast = last;
            last = at;
        }
        if (last == close || text_[last] != '/') return false;
        if (beforeLast == close || !inUnquotedValue) return true;
        const char b = text_[beforeLast];
        return b == '"' || b == '\'' || IsWhitespace(b);
    }

    Reach EndTag(size_t start, bool inDocumentType) {
        const size_t nameEnd = NameEnd(start + 2);
        size_t at = nameEnd;
        while (text_[at] != '>') {
            if (text_[at] == '\0') return {at, false};
            at = Next(at);
        }
        const size_t end = at + 1;
        if (!inDocumentType) tree_.EndTag(start, end - start, std::string(text_ + start + 2, nameEnd - start - 2));
        return {end, true};
    }

    // A body up to a '>' behind `count` bytes `mark`, more than the
    // delimiter's length from the start of the text. Quotes mean nothing.
    Reach DelimitedBody(size_t at, char mark, size_t count) {
        for (;; at = Next(at)) {
            const char c = text_[at];
            if (c == '\0') return {at, false};
            if (c == '>' && at > count + 1 && text_[at - 1] == mark && (count == 1 || text_[at - 2] == mark))
                return {at + 1, true};
        }
    }

    Reach Malformed(size_t at) {
        for (;; at = Next(at)) {
            const char c = text_[at];
            if (c == '\0') return {at, false};
            if (c == '<') return {at, true};
            if (c == '>') return {at + 1, true};
        }
    }

    // A markup declaration of the internal subset: quoted strings may hold '>'.
    Reach Declaration(size_t at) {
        char quote = '\0';
        for (;; at = Next(at)) {
            const char c = text_[at];
            if (c == '\0') return {at, false};
            if (quote) {
                if (c == quote) quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return {at + 1, true};
            }
        }
    }

    // Behind "<!D": the constructs inside are read whole; at the document
    // type's own level quotes mean nothing and a '>' ends it.
    Reach DocumentType(size_t at) {
        for (;;) {
            const char c = text_[at];
            if (c == '\0') return {at, false};
            if (c == '>') return {at + 1, true};
            at = c == '<' ? Markup(at, true).end : Next(at);
        }
    }

    const char* text_;
    const CodePageCharacters& characters_;
    Tree tree_;
};

}  // namespace

CodePageCharacters::CodePageCharacters(unsigned codePage) {
    switch (codePage) {
        case 936:  // lead bytes 0x81 to 0xFE
            for (unsigned b = 0x81; b <= 0xFE; ++b) leadBytes_[b] = true;
            break;
        case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
            break;  // one byte a character
        default:  // not one of the pages the tests run under: as the system says
            for (unsigned b = 0; b < 256; ++b) leadBytes_[b] = textsvc::IsLeadByte(static_cast<unsigned char>(b), codePage);
            break;
    }
}

std::vector<Element> ReadElements(const char* text, const CodePageCharacters& characters, bool ignoreNameCase) {
    return Reader(text, characters, ignoreNameCase).Read();
}

}  // namespace refreader
