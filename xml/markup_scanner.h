// The markup tokenizer: cuts a document text into nodes, one per call, and
// reads names and attributes inside a tag. It builds nothing and never stops
// on bad markup.
#pragma once

#include <cstdint>
#include <string>

#include "xml/document_flags.h"
#include "xml/padded_text.h"
#include "xml/result_entries.h"
#include "xml/scan_stops.h"

enum NodeKind : int32_t {
    NodeEndOfText = -2,              // no node: the scan position is at the end
    NodeError = -1,                  // malformed markup
    NodeEndTag = 0,
    NodeElement = 1,                 // start tag or empty-element tag
    NodeText = 2,                    // character data with some non-whitespace
    NodeWhitespace = 4,              // whitespace only
    NodeCData = 8,
    NodeProcessingInstruction = 16,  // also the XML declaration
    NodeComment = 32,
    NodeDocumentType = 64,           // with its internal subset
};

// MarkupNode::nodeFlags: a start tag that ends with "/>".
constexpr uint32_t EmptyElement = 0x10000;

// Where FindAttribute found an attribute. Its value is also the scanner's
// token; for an attribute written without a value, its name is.
struct AttributeMatch {
    bool found = false;
    bool quoted = false;     // the value is a quoted string (the token is inside the quotes)
    bool bare = false;       // no value: a name alone, or a quoted string with no '=' before it
    int32_t spaceStart = 0;  // the whitespace before the attribute begins here
    int32_t nameStart = 0;   // first byte of its name
    explicit operator bool() const { return found; }
};

struct MarkupNode {
    NodeKind kind = NodeEndOfText;
    int32_t offset = 0;      // first byte of the node
    int32_t length = 0;      // bytes consumed
    uint32_t nodeFlags = 0;  // EmptyElement or 0
    ParseIssues issues;      // syntax errors met in this node, in order
};

struct MarkupScanner {
    // A fresh scanner at `start` over a NUL-terminated text that keeps
    // scanstops::ReadPadding readable bytes past its NUL (a PaddedText's).
    MarkupScanner(const char* scannedText, int32_t start = 0, DocumentFlags documentFlags = 0);

    int32_t tokenStart = 0;   // first byte of the current token
    int32_t tokenEnd = -1;    // its last byte; tokenStart - 1 when empty
    int32_t pos = 0;          // next byte to look at
    const char* text;         // the NUL-terminated text being scanned
    DocumentFlags flags;      // the document's flags
    const bool* leadBytes;    // lead bytes of the ANSI code page, taken at construction
    const scanstops::StopTable* stops;  // stop sets of the inner loops for that code page

    // Classifies, measures and delimits the node at pos; pos ends up after it.
    // Start tags, end tags and processing instructions leave the token on
    // their name.
    NodeKind ReadNode(MarkupNode& node);

    // From the first byte of a tag's name: takes the name as ReadNode reads
    // it (to whitespace, '/' or '>') as the token; pos ends behind it.
    void ReadTagName();
    // Moves over whitespace and sets an empty token there; false at the end.
    bool SkipWhitespace();
    // Skips whitespace and takes the next name (or one delimiter byte) as the
    // token; false at the end of the text.
    bool ScanName();
    // The token equals `name`, or the part of `name` before a name match
    // terminator (space, '/', '=', '[', ']').
    bool TokenEquals(const char* name) const;
    std::string TokenText() const;
    int32_t TokenLength() const { return tokenEnd - tokenStart + 1; }
    // From just behind a tag's '<': selects the value of the first attribute
    // named `name` (any first attribute's name when null), or finds nothing
    // with pos behind the tag's last token.
    AttributeMatch FindAttribute(const char* name);
};

// The tokenizer reads `markup` from its start as one start tag of exactly
// `length` bytes, an empty-element tag exactly when `emptyElementTag`. The
// length of the tag's name goes to `nameLength` when given. The editing
// operations check with it that what they write reads as they record it.
bool ReadsAsOneStartTag(const PaddedText& markup, size_t length, bool emptyElementTag,
                        int32_t* nameLength = nullptr);

// 0 when the first `length` bytes of `a` and `b` are equal; with ignoreCase
// ASCII letters fold until the first shared byte above 0x7F.
int CompareNames(const char* a, const char* b, int32_t length, bool ignoreCase);

// NUL, space, '/', '=', '[' and ']' end a name where names are matched.
inline bool IsNameMatchTerminator(char c) {
    return c == '\0' || c == ' ' || c == '/' || c == '=' || c == '[' || c == ']';
}
