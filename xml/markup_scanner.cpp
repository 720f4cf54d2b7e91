// ReadNode: one markup node per call. The scanner moves by whole characters
// of the ANSI code page and classifies a character by its first byte only,
// so a trail byte is never taken for a delimiter.
#include "xml/markup_scanner.h"

#include "xml/ansi_characters.h"
#include "xml/byte_classes.h"
#include "xml/xml_document.h"

MarkupScanner::MarkupScanner(const char* scannedText, int32_t start, DocumentFlags documentFlags)
    : pos(start), text(scannedText), flags(documentFlags), leadBytes(ansichars::LeadByteTable()) {}

namespace {

enum class Construct { StartTag, EndTag, ProcessingInstruction, Comment, CData, Declaration,
                       DocumentType, Error };

// How scanning one construct ended.
enum class Outcome {
    Closed,      // after its closing delimiter
    BeforeLess,  // an error construct stopped before a '<'
    EndOfText,   // the text ended first
};

const char* ConstructName(Construct construct) {
    switch (construct) {
        case Construct::StartTag: return "start_tag";
        case Construct::EndTag: return "end_tag";
        case Construct::ProcessingInstruction: return "processing_instruction";
        case Construct::Comment: return "comment";
        case Construct::CData: return "cdata_section";
        case Construct::DocumentType: return "document_type";
        default: return "tag";
    }
}

NodeKind KindOf(Construct construct) {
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

constexpr int NoCharacter = -1;

class NodeReader {
public:
    NodeReader(MarkupScanner& scanner, MarkupNode& node)
        : scanner_(scanner), node_(node), text_(scanner.text), leadBytes_(scanner.leadBytes) {}

    NodeKind Read() {
        node_.report.clear();
        node_.offset = scanner_.pos;
        node_.nodeFlags = 0;
        p_ = scanner_.pos;
        NodeKind kind;
        const char first = text_[p_];
        if (first == '\0') {
            kind = NodeEndOfText;
        } else if (first == '<') {
            Construct construct;
            const Outcome outcome = ReadConstruct(p_, false, construct);
            kind = KindOf(construct);
            if (outcome == Outcome::EndOfText) {
                CXmlDocument::LogResult(node_.report, "unterminated_tag_syntax", ConstructName(construct),
                                        LogType, node_.offset, -1);
                kind = NodeError;
            } else if (kind == NodeElement && emptyElement_) {
                node_.nodeFlags = EmptyElement;
            }
        } else {
            kind = ReadCharacterData();
        }
        node_.kind = kind;
        node_.length = p_ - node_.offset;
        scanner_.pos = p_;
        return kind;
    }

private:
    int32_t Next(int32_t at) const { return at + ansichars::CharacterLength(text_ + at, leadBytes_); }

    void Report(const char* entry) {
        CXmlDocument::LogResult(node_.report, entry, nullptr, 0, node_.offset, -1);
    }

    // Whitespace up to a '<' or the end; text up to a '<' or just after a '>'
    // that is not the first non-whitespace character.
    NodeKind ReadCharacterData() {
        NodeKind kind = NodeWhitespace;
        for (;;) {
            const char c = text_[p_];
            if (c == '\0' || c == '<') break;
            if (byteclass::Is(c, byteclass::Whitespace)) {
                ++p_;
                continue;
            }
            if (c == '>' && kind == NodeText) {
                ++p_;
                break;
            }
            kind = NodeText;
            p_ = Next(p_);
        }
        return kind;
    }

    // One construct whose '<' is at `at`. Inside a document type, "<!" may
    // only begin a comment or a markup declaration.
    Outcome ReadConstruct(int32_t at, bool inDocumentType, Construct& construct) {
        p_ = at + 1;
        const char c = text_[p_];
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
            return CloseAtDelimiter("?", 2);
        }
        if (c == '!') {
            ++p_;
            const char d = text_[p_];
            if (d == '-') {
                ++p_;
                if (text_[p_] == '-') {
                    construct = Construct::Comment;
                    ++p_;
                    return CloseAtDelimiter("--", 3);
                }
                return Malformed("comment_tag_syntax", construct);
            }
            if (inDocumentType) {
                if (d == 'A' || d == 'E' || d == 'N') {
                    construct = Construct::Declaration;
                    return CloseDeclaration();
                }
                return Malformed("doctype_tag_syntax", construct);
            }
            if (d == '[') {
                ++p_;
                if (text_[p_] == 'C') {
                    construct = Construct::CData;
                    ++p_;
                    return CloseAtDelimiter("]]", 3);
                }
                return Malformed("cdata_section_syntax", construct);
            }
            if (d == 'D') {
                construct = Construct::DocumentType;
                ++p_;
                return ReadDocumentType();
            }
            return Malformed("exclamation_tag_syntax", construct);
        }
        if (byteclass::Is(c, byteclass::StartTagName)) {
            construct = Construct::StartTag;
            return ReadStartTag();
        }
        return Malformed("first_tag_syntax", construct);
    }

    // Start-tag, end-tag and PI names run to whitespace, '/' or '>'.
    void ReadName() {
        scanner_.pos = p_;
        scanner_.ReadTagName();
        p_ = scanner_.pos;
    }

    Outcome Malformed(const char* entry, Construct& construct) {
        Report(entry);
        construct = Construct::Error;
        for (;;) {
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '<') return Outcome::BeforeLess;
            if (c == '>') {
                ++p_;
                return Outcome::Closed;
            }
            p_ = Next(p_);
        }
    }

    Outcome CloseAtGreater() {
        for (;;) {
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>') {
                ++p_;
                return Outcome::Closed;
            }
            p_ = Next(p_);
        }
    }

    // "?>", "-->" and "]]>": a '>' preceded by the delimiter's leading bytes,
    // at an offset above the delimiter's length (so the opening's own bytes
    // may count: "<!-->" is a whole comment). Quotes are not honoured.
    Outcome CloseAtDelimiter(const char* leading, int32_t delimiterLength) {
        const int32_t leadingLength = delimiterLength - 1;
        for (;;) {
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>' && p_ > delimiterLength) {
                bool match = true;
                for (int32_t i = 0; i < leadingLength; ++i)
                    if (text_[p_ - leadingLength + i] != leading[i]) match = false;
                if (match) {
                    ++p_;
                    return Outcome::Closed;
                }
            }
            p_ = Next(p_);
        }
    }

    // Markup declarations inside a document type: quoted strings may hold '>'.
    Outcome CloseDeclaration() {
        char quote = '\0';
        for (;;) {
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (quote) {
                if (c == quote) quote = '\0';
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                ++p_;
                return Outcome::Closed;
            }
            p_ = Next(p_);
        }
    }

    // After "<!D": nested markup is read construct by construct; at the
    // document type's own level quotes are not honoured and '>' ends it.
    Outcome ReadDocumentType() {
        for (;;) {
            const char c = text_[p_];
            if (c == '\0') return Outcome::EndOfText;
            if (c == '>') {
                ++p_;
                return Outcome::Closed;
            }
            if (c == '<') {
                Construct nested;
                if (ReadConstruct(p_, true, nested) == Outcome::EndOfText) return Outcome::EndOfText;
                continue;
            }
            p_ = Next(p_);
        }
    }

    enum class ValueState { None, AfterEquals, DoubleQuoted, SingleQuoted, Unquoted };

    // The name, then attribute values in four states; '>' inside a quoted
    // value is an ordinary character.
    Outcome ReadStartTag() {
        ReadName();
        ValueState state = ValueState::None;
        int last = NoCharacter;        // first byte of the last character after the name
        int beforeLast = NoCharacter;  // and of the one before it
        emptyElement_ = false;
        for (;;) {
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
                        emptyElement_ = last == '/' &&
                                        (beforeLast == NoCharacter || state != ValueState::Unquoted ||
                                         beforeLast == '"' || beforeLast == '\'' ||
                                         byteclass::Is(char(beforeLast), byteclass::Whitespace));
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
            beforeLast = last;
            last = static_cast<unsigned char>(c);
            p_ = Next(p_);
        }
    }

    MarkupScanner& scanner_;
    MarkupNode& node_;
    const char* text_;
    const bool* leadBytes_;
    int32_t p_ = 0;
    bool emptyElement_ = false;
};

}  // namespace

NodeKind MarkupScanner::ReadNode(MarkupNode& node) { return NodeReader(*this, node).Read(); }

void MarkupScanner::ReadTagName() {
    tokenStart = pos;
    while (text[pos] != '\0' && !byteclass::Is(text[pos], byteclass::NodeNameEnd))
        pos += ansichars::CharacterLength(text + pos, leadBytes);
    tokenEnd = pos - 1;
}
