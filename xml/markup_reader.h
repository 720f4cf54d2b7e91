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
inline int32_t NameEnd(const MarkupScanner& scanner, int32_t at) {
    for (;;) {
        at = scanstops::SkipTo(*scanner.stops, scanstops::Name, scanner.text, at);
        const char c = scanner.text[at];
        if (c == '\0' || byteclass::Is(c, byteclass::NodeNameEnd)) return at;
        at += ansichars::CharacterLength(scanner.text + at, scanner.leadBytes);  // a double-byte character
    }
}

// Moves the scanner over character data to the next '<' (true) or to the end
// of the text (false), by whole characters.
inline bool SkipCharacterData(MarkupScanner& scanner) {
    for (;;) {
        scanner.pos = scanstops::SkipToText(*scanner.stops, scanner.text, scanner.pos);
        const char c = scanner.text[scanner.pos];
        if (c == '<') return true;
        if (c == '\0') return false;
        scanner.pos += ansichars::CharacterLength(scanner.text + scanner.pos, scanner.leadBytes);
    }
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
        NodeKind kind = KindOf(construct);
        if (outcome == Outcome::EndOfText) {
            ReportUnterminated(construct);
            kind = NodeError;
        } else if (kind == NodeElement && emptyElement_) {
            node_.nodeFlags = EmptyElement;
        }
        return Finish(kind);
    }

private:
    enum class ValueState { None, AfterEquals, DoubleQuoted, SingleQuoted, Unquoted };

    void Begin() {
        node_.report.clear();
        node_.offset = scanner_.pos;
        node_.nodeFlags = 0;
        p_ = scanner_.pos;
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

    // One construct whose '<' is at `at`. Inside a document type, "<!" may
    // only begin a comment or a markup declaration.
    Outcome ReadConstruct(int32_t at, bool inDocumentType, Construct& construct) {
        p_ = at + 1;
        const char c = text_[p_];
        if (byteclass::Is(c, byteclass::StartTagName)) {
            construct = Construct::StartTag;
            return ReadStartTag();
        }
        if (c == '/') {
            construct = Construct::EndTag;
            ++p_;
            ReadName();
            return CloseAtGreater();
        }
        if (c == '?') {
            construct = Construct::ProcessingInstruction;
            ++p_;
            ReadName();
            return CloseAtDelimiter('?', 1);
        }
        if (c == '!' && text_[p_ + 1] == '-' && text_[p_ + 2] == '-') {
            construct = Construct::Comment;
            p_ += 3;
            return CloseAtDelimiter('-', 2);
        }
        // Inside a document type "<![" is an error, read out of line.
        if (c == '!' && text_[p_ + 1] == '[' && text_[p_ + 2] == 'C' && !inDocumentType) {
            construct = Construct::CData;
            p_ += 3;
            return CloseAtDelimiter(']', 2);
        }
        return ReadOtherConstruct(inDocumentType, construct);
    }

    // "?>", "-->" and "]]>": a '>' behind `count` bytes `mark`, at an offset
    // above the delimiter's length (so the opening's own bytes may count:
    // "<!-->" is a whole comment). Quotes are not honoured.
    Outcome CloseAtDelimiter(char mark, int32_t count) {
        for (;;) {
            p_ = scanstops::SkipToGreater(stops_, text_, p_);
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>' && p_ > count + 1 && text_[p_ - 1] == mark && (count == 1 || text_[p_ - 2] == mark)) {
                ++p_;
                return Outcome::Closed;
            }
            p_ = Next(p_);
        }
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

    // The name, then attribute values in four states; '>' inside a quoted
    // value is an ordinary character. Each state passes over the bytes that
    // cannot change it in one run.
    Outcome ReadStartTag() {
        ReadName();
        const int32_t nameEnd = p_;
        // "<name>" and "<name/>" need no attribute states.
        if (text_[p_] == '>' || (text_[p_] == '/' && text_[p_ + 1] == '>')) {
            emptyElement_ = text_[p_] == '/';
            p_ += emptyElement_ ? 2 : 1;
            return Outcome::Closed;
        }
        bool doubleByteSeen = false;  // a character of two bytes after the name
        ValueState state = ValueState::None;
        for (;;) {
            switch (state) {
                case ValueState::None:
                    p_ = SkipTo(scanstops::Attributes, p_);
                    break;
                case ValueState::DoubleQuoted:
                    p_ = SkipTo(scanstops::DoubleQuoted, p_);
                    break;
                case ValueState::SingleQuoted:
                    p_ = SkipTo(scanstops::SingleQuoted, p_);
                    break;
                case ValueState::Unquoted:
                    p_ = SkipTo(scanstops::Unquoted, p_);
                    break;
                case ValueState::AfterEquals:
                    break;  // its next character always decides
            }
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            switch (state) {
                case ValueState::DoubleQuoted:
                    if (c == '"') state = ValueState::None;
                    break;
                case ValueState::SingleQuoted:
                    if (c == '\'') state = ValueState::None;
                    break;
                default:
                    if (c == '>') {
                        emptyElement_ = EndsAsEmptyElement(nameEnd, p_, state, doubleByteSeen);
                        ++p_;
                        return Outcome::Closed;
                    }
                    if (state == ValueState::Unquoted) {
                        if (byteclass::Is(c, byteclass::Whitespace)) state = ValueState::None;
                    } else if (state == ValueState::AfterEquals) {
                        if (c == '"') state = ValueState::DoubleQuoted;
                        else if (c == '\'') state = ValueState::SingleQuoted;
                        else if (!byteclass::Is(c, byteclass::Whitespace)) state = ValueState::Unquoted;
                    } else if (c == '=') {
                        state = ValueState::AfterEquals;
                    }
                    break;
            }
            const int32_t next = Next(p_);
            doubleByteSeen |= next - p_ == 2;
            p_ = next;
        }
    }

    // The tag ends with "/>" as an empty-element tag unless the slash belongs
    // to an unquoted value ("<a x=y/>"). Looks at the last two characters
    // between the name's end and the '>' at `close`.
    bool EndsAsEmptyElement(int32_t nameEnd, int32_t close, ValueState state, bool doubleByteSeen) const {
        int last = NoCharacter;        // first byte of the last character after the name
        int beforeLast = NoCharacter;  // and of the one before it
        if (!doubleByteSeen) {
            // Every character after the name is one byte long.
            if (close > nameEnd) last = static_cast<unsigned char>(text_[close - 1]);
            if (close - 1 > nameEnd) beforeLast = static_cast<unsigned char>(text_[close - 2]);
        } else {
            LastTwoCharacters(nameEnd, close, last, beforeLast);
        }
        return last == '/' && (beforeLast == NoCharacter || state != ValueState::Unquoted || beforeLast == '"' ||
                               beforeLast == '\'' || byteclass::Is(char(beforeLast), byteclass::Whitespace));
    }

    // Out of line: rare in documents, or only on errors.
    Outcome ReadOtherConstruct(bool inDocumentType, Construct& construct);
    NodeKind ReadCharacterData();
    Outcome Malformed(const char* entry, Construct& construct);
    Outcome CloseDeclaration();
    Outcome ReadDocumentType();
    void LastTwoCharacters(int32_t from, int32_t close, int& last, int& beforeLast) const;
    void Report(const char* entry);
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
