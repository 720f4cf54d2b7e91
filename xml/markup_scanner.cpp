// ReadNode: one markup node per call. The scanner moves by whole characters
// of the ANSI code page and classifies a character by its first byte only,
// so a trail byte is never taken for a delimiter. Runs of bytes that need no
// attention are passed in tight loops over a stop table (scan_stops.h).
#include "xml/markup_scanner.h"

#include "xml/markup_reader.h"

MarkupScanner::MarkupScanner(const char* scannedText, int32_t start, DocumentFlags documentFlags)
    : pos(start),
      text(scannedText),
      flags(documentFlags),
      leadBytes(ansichars::LeadByteTable()),
      stops(scanstops::TableFor(leadBytes)) {}

NodeKind MarkupScanner::ReadNode(MarkupNode& node) { return markupreader::NodeReader(*this, node).Read(); }

bool ReadsAsOneStartTag(const PaddedText& markup, size_t length, bool emptyElementTag, int32_t* nameLength) {
    MarkupScanner scanner(markup.Data());
    MarkupNode node;
    const bool startTag = scanner.ReadNode(node) == NodeElement && size_t(node.length) == length &&
                          ((node.nodeFlags & EmptyElement) != 0) == emptyElementTag;
    if (nameLength) *nameLength = scanner.TokenLength();
    return startTag;
}

void MarkupScanner::ReadTagName() {
    tokenStart = pos;
    pos = markupreader::NameEnd(*this, pos);
    tokenEnd = pos - 1;
}

namespace markupreader {

namespace {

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

}  // namespace

// After "<!" or "<" and a byte that begins no other construct.
Outcome NodeReader::ReadOtherConstruct(bool inDocumentType, Construct& construct) {
    const char c = text_[p_];
    if (c == '!') {
        ++p_;
        const char d = text_[p_];
        // "<!--", and "<![C" outside a document type, were read as a comment
        // and a CDATA section before this.
        if (d == '-') {
            ++p_;
            return Malformed(ParseProblem::CommentTagSyntax, construct);
        }
        if (inDocumentType) {
            if (d == 'A' || d == 'E' || d == 'N') {
                construct = Construct::Declaration;
                return CloseDeclaration();
            }
            return Malformed(ParseProblem::DoctypeTagSyntax, construct);
        }
        if (d == '[') {
            ++p_;
            return Malformed(ParseProblem::CDataSectionSyntax, construct);
        }
        if (d == 'D') {
            construct = Construct::DocumentType;
            ++p_;
            return ReadDocumentType();
        }
        return Malformed(ParseProblem::ExclamationTagSyntax, construct);
    }
    return Malformed(ParseProblem::FirstTagSyntax, construct);
}

// Whitespace up to a '<' or the end; text up to a '<' or just after a '>'
// that is not the first non-whitespace character.
NodeKind NodeReader::ReadCharacterData() {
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

Outcome NodeReader::Malformed(ParseProblem problem, Construct& construct) {
    Report(problem);
    construct = Construct::Error;
    for (;;) {
        p_ = SkipTo(scanstops::Markup, p_);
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

// Markup declarations inside a document type: quoted strings may hold '>'.
Outcome NodeReader::CloseDeclaration() {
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
Outcome NodeReader::ReadDocumentType() {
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

void NodeReader::LastTwoCharacters(int32_t from, int32_t close, int& last, int& beforeLast) const {
    for (int32_t at = from; at < close; at = Next(at)) {
        beforeLast = last;
        last = static_cast<unsigned char>(text_[at]);
    }
}

// A node's issues are a log of their own: no more than MostEntries fit it.
void NodeReader::Report(ParseProblem problem, const char* text) {
    if (node_.issues.size() < resultlog::MostEntries) node_.issues.push_back({problem, node_.offset, -1, text});
}

void NodeReader::ReportUnterminated(Construct construct) {
    Report(ParseProblem::UnterminatedTagSyntax, ConstructName(construct));
}

}  // namespace markupreader
