// The tokenizer's node reader, shared by ReadNode and the parse. The paths
// that the parse takes for every element (start tags, end tags, names) are
// defined here so that they inline into its loop; comments, processing
// instructions, document types and malformed markup are read out of line.
// Internal to the XML engine.
#pragma once

#include <cstdint>

#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/markup_scanner.h"
#include "xml/scan_stops.h"

namespace markupreader {

enum class Construct { StartTag, EndTag, ProcessingInstruction, Comment, CData, Declaration,
                       DocumentType, Error };

// How scanning one construct ended.
enum class Outcome {
    Closed,      // after its closing delimiter
    BeforeLess,  // an error construct stopped before a '<'
    EndOfText,   // the text ended first
};

inline NodeKind KindOf(Construct construct) {
    switch (construct) {
        case Construct::StartTag: return NodeElement;
        case Construct::EndTag: return NodeEndTag;
        case Construct::ProcessingInstruction: return NodeProcessingInstruction;
        case Construct::Comment: return NodeComment;
        case Construct::CData: return NodeCData;
        case Construct::DocumentType: return NodeDocumentType;
        default: return NodeError;
    }
}

// The end of the name that starts at `at`: the first whitespace, '/', '>'
// or NUL that begins a character.
inline const char* NameEnd(const scanstops::StopTable& stops, const bool* leadBytes, const char* at) {
    for (;;) {
        at = scanstops::SkipTo(stops, scanstops::Name, at);
        // The stop is NUL, a name end or a lead byte; the last one is rare.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (!leadBytes[c] || byteclass::Is(char(c), byteclass::NodeNameEnd)) return at;
        at += ansichars::CharacterLength(at, leadBytes);  // a double-byte character
    }
}

inline int32_t NameEnd(const MarkupScanner& scanner, int32_t at) {
    return int32_t(NameEnd(*scanner.stops, scanner.leadBytes, scanner.text + at) - scanner.text);
}

// The body of a processing instruction, comment or CDATA section from `at`
// to its "?>", "-->" or "]]>": a '>' behind `count` bytes `mark`, more than
// the delimiter's length from the start of the `text` (so the opening's own
// bytes may count: "<!-->" is a whole comment). Quotes are not honoured.
// True with `at` behind the '>'; false with `at` on the text's NUL.
inline bool PassDelimitedBody(const scanstops::StopTable& stops, const bool* leadBytes, const char* text,
                              const char*& at, char mark, int32_t count) {
    for (;;) {
        at = scanstops::SkipToGreater(stops, at);
        const char c = *at;
        if (c == '\0') return false;
        if (c == '>' && at - text > count + 1 && at[-1] == mark && (count == 1 || at[-2] == mark)) {
            ++at;
            return true;
        }
        at += ansichars::CharacterLength(at, leadBytes);
    }
}

// What the markup at `markup` (a '<') opens, by its first bytes, and how
// many bytes of opening come before its body: a start tag's name, an end
// tag's name, a processing instruction's target, or the text of a comment or
// CDATA section. Other openings are told apart out of line. Inside a
// document type "<!" may only begin a comment or a markup declaration.
struct Opening {
    Construct construct;
    int32_t length;
};

inline Opening OpeningAt(const char* markup, bool inDocumentType) {
    const char c = markup[1];
    if (byteclass::Is(c, byteclass::StartTagName)) return {Construct::StartTag, 1};
    if (c == '/') return {Construct::EndTag, 2};
    if (c == '?') return {Construct::ProcessingInstruction, 2};
    if (c == '!' && markup[2] == '-' && markup[3] == '-') return {Construct::Comment, 4};
    // Inside a document type "<![" is an error, read out of line.
    if (c == '!' && markup[2] == '[' && markup[3] == 'C' && !inDocumentType) return {Construct::CData, 4};
    return {Construct::Error, 1};
}

constexpr int NoCharacter = -1;  // no character between the name and the '>'

// Reads one node at the scanner's pos into `node`.
class NodeReader {
public:
    NodeReader(MarkupScanner& scanner, MarkupNode& node)
        : scanner_(scanner), node_(node), text_(scanner.text), leadBytes_(scanner.leadBytes),
          stops_(*scanner.stops) {}

    NodeKind Read() {
        const char first = scanner_.text[scanner_.pos];
        if (first == '<') return ReadMarkup();
        Begin();
        const NodeKind kind = first == '\0' ? NodeEndOfText : ReadCharacterData();
        return Finish(kind);
    }

    // A node that starts with '<'.
    NodeKind ReadMarkup() {
        Begin();
        Construct construct;
        const Outcome outcome = ReadConstruct(p_, false, construct);
        return FinishMarkup(construct, outcome);
    }

    // A start tag at `at` whose name, from at + 1 to `nameEnd`, the caller
    // has read already.
    // `attributesFrom`: where the attributes are read on, at `nameEnd` or
    // behind whole attributes the caller passed, each a name, '=' and a
    // quoted value with no double-byte character.
    NodeKind ReadStartTag(int32_t at, int32_t nameEnd, int32_t attributesFrom) {
        scanner_.pos = at;
        Begin();
        scanner_.tokenStart = at + 1;
        scanner_.tokenEnd = nameEnd - 1;
        return FinishMarkup(Construct::StartTag, ReadAttributes(nameEnd, attributesFrom));
    }

private:

    void Begin() {
        node_.issues.clear();
        node_.offset = scanner_.pos;
        node_.nodeFlags = 0;
        p_ = scanner_.pos;
    }

    NodeKind FinishMarkup(Construct construct, Outcome outcome) {
        NodeKind kind = KindOf(construct);
        if (outcome == Outcome::EndOfText) {
            ReportUnterminated(construct);
            kind = NodeError;
        } else if (kind == NodeElement && emptyElement_) {
            node_.nodeFlags = EmptyElement;
        }
        return Finish(kind);
    }

    NodeKind Finish(NodeKind kind) {
        node_.kind = kind;
        node_.length = p_ - node_.offset;
        scanner_.pos = p_;
        return kind;
    }

    int32_t Next(int32_t at) const { return at + ansichars::CharacterLength(text_ + at, leadBytes_); }
    // The next stop of `set` at or after `at`.
    int32_t SkipTo(uint8_t set, int32_t at) const { return scanstops::SkipTo(stops_, set, text_, at); }

    // One construct whose '<' is at `at`.
    Outcome ReadConstruct(int32_t at, bool inDocumentType, Construct& construct) {
        const Opening opening = OpeningAt(text_ + at, inDocumentType);
        construct = opening.construct;
        p_ = at + opening.length;
        switch (opening.construct) {
            case Construct::StartTag:
                ReadName();
                return ReadAttributes(p_, p_);
            case Construct::EndTag:
                ReadName();
                return CloseAtGreater();
            case Construct::ProcessingInstruction:
                ReadName();
                return CloseAtDelimiter('?', 1);
            case Construct::Comment: return CloseAtDelimiter('-', 2);
            case Construct::CData: return CloseAtDelimiter(']', 2);
            default: return ReadOtherConstruct(inDocumentType, construct);
        }
    }

    Outcome CloseAtDelimiter(char mark, int32_t count) {
        const char* at = text_ + p_;
        const bool closed = PassDelimitedBody(stops_, leadBytes_, text_, at, mark, count);
        p_ = int32_t(at - text_);
        return closed ? Outcome::Closed : Outcome::EndOfText;
    }

    // Start-tag, end-tag and PI names run to whitespace, '/' or '>'.
    void ReadName() {
        scanner_.tokenStart = p_;
        p_ = NameEnd(scanner_, p_);
        scanner_.tokenEnd = p_ - 1;
    }

    Outcome CloseAtGreater() {
        for (;;) {
            p_ = scanstops::SkipToGreater(stops_, text_, p_);
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>') {
                ++p_;
                return Outcome::Closed;
            }
            p_ = Next(p_);
        }
    }

    // After a start tag's name, which ends at `nameEnd`: attributes up to the
    // '>' that ends the tag. A value follows '=' and optional whitespace; a
    // quoted one runs to its closing quote ('>' inside it is an ordinary
    // character), an unquoted one to whitespace or '>'. Each run is passed
    // in one loop over the stop table.
    Outcome ReadAttributes(int32_t nameEnd, int32_t from) {
        p_ = from;
        // "<name>" and "<name/>" need no attribute states.
        if (from == nameEnd && (text_[p_] == '>' || (text_[p_] == '/' && text_[p_ + 1] == '>'))) {
            emptyElement_ = text_[p_] == '/';
            p_ += emptyElement_ ? 2 : 1;
            return Outcome::Closed;
        }
        bool doubleByteSeen = false;  // a character of two bytes after the name
        for (;;) {
            p_ = SkipTo(scanstops::Attributes, p_);
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>') return CloseStartTag(nameEnd, false, doubleByteSeen);
            if (c != '=') {
                StepOver(doubleByteSeen);  // a double-byte character
                continue;
            }
            ++p_;
            while (byteclass::Is(text_[p_], byteclass::Whitespace)) ++p_;
            const char first = text_[p_];
            if (first == '\0') return Outcome::EndOfText;
            if (first == '>') return CloseStartTag(nameEnd, false, doubleByteSeen);
            if (first == '"' || first == '\'') {
                const uint8_t set = first == '"' ? scanstops::DoubleQuoted : scanstops::SingleQuoted;
                ++p_;
                for (;;) {
                    p_ = SkipTo(set, p_);
                    if (text_[p_] == first) break;
                    if (text_[p_] == '\0') return Outcome::EndOfText;
                    StepOver(doubleByteSeen);
                }
                ++p_;
                continue;
            }
            StepOver(doubleByteSeen);  // the unquoted value's first character
            for (;;) {
                p_ = SkipTo(scanstops::Unquoted, p_);
                const char d = text_[p_];
                if (d == '\0') return Outcome::EndOfText;
                if (d == '>') return CloseStartTag(nameEnd, true, doubleByteSeen);
                if (byteclass::Is(d, byteclass::Whitespace)) break;
                StepOver(doubleByteSeen);
            }
            ++p_;
        }
    }

    // Moves over the character at p_, noting one of two bytes.
    void StepOver(bool& doubleByteSeen) {
        const int32_t next = Next(p_);
        doubleByteSeen |= next - p_ == 2;
        p_ = next;
    }

    // At the '>' that ends a start tag, which may end an unquoted value.
    Outcome CloseStartTag(int32_t nameEnd, bool inUnquotedValue, bool doubleByteSeen) {
        emptyElement_ = EndsAsEmptyElement(nameEnd, p_, inUnquotedValue, doubleByteSeen);
        ++p_;
        return Outcome::Closed;
    }

    // The tag ends with "/>" as an empty-element tag unless the slash belongs
    // to an unquoted value ("<a x=y/>"). Looks at the last two characters
    // between the name's end and the '>' at `close`.
    bool EndsAsEmptyElement(int32_t nameEnd, int32_t close, bool inUnquotedValue, bool doubleByteSeen) const {
        int last = NoCharacter;        // first byte of the last character after the name
        int beforeLast = NoCharacter;  // and of the one before it
        if (!doubleByteSeen) {
            // Every character after the name is one byte long.
            if (close > nameEnd) last = static_cast<unsigned char>(text_[close - 1]);
            if (close - 1 > nameEnd) beforeLast = static_cast<unsigned char>(text_[close - 2]);
        } else {
            LastTwoCharacters(nameEnd, close, last, beforeLast);
        }
        return last == '/' && (beforeLast == NoCharacter || !inUnquotedValue || beforeLast == '"' ||
                               beforeLast == '\'' || byteclass::Is(char(beforeLast), byteclass::Whitespace));
    }

    // Out of line: rare in documents, or only on errors.
    Outcome ReadOtherConstruct(bool inDocumentType, Construct& construct);
    NodeKind ReadCharacterData();
    Outcome Malformed(ParseProblem problem, Construct& construct);
    Outcome CloseDeclaration();
    Outcome ReadDocumentType();
    void LastTwoCharacters(int32_t from, int32_t close, int& last, int& beforeLast) const;
    void Report(ParseProblem problem, const char* text = "");
    void ReportUnterminated(Construct construct);

    MarkupScanner& scanner_;
    MarkupNode& node_;
    const char* text_;
    const bool* leadBytes_;
    const scanstops::StopTable& stops_;
    int32_t p_ = 0;
    bool emptyElement_ = false;
};

}  // namespace markupreader
