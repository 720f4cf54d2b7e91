// Finding a document's encoding from its own text: the XML declaration at the
// very start, or an HTML page's meta tag, read with the markup tokenizer.
#include "xml/declared_encoding.h"

#include "xml/markup_scanner.h"
#include "xml/padded_text.h"

namespace {

// Reads the words of a meta tag's content value (selected as the scanner's
// token) and gives the word after "charset" "=", or "".
std::string CharsetOfContent(MarkupScanner& scanner) {
    const int32_t valueEnd = scanner.tokenEnd + 1;
    scanner.pos = scanner.tokenStart;
    bool afterCharset = false;
    bool afterEquals = false;
    while (scanner.pos < valueEnd && scanner.ScanName()) {
        if (afterEquals) return scanner.TokenText();
        afterEquals = afterCharset && scanner.TokenEquals("=");
        afterCharset = scanner.TokenEquals("charset");
    }
    return std::string();
}

}  // namespace

std::string GetDeclaredEncoding(const char* text) {
    if (!text) return std::string();
    // The head comes from a file reader: a padded copy for the tokenizer.
    const PaddedText head{std::string_view(text)};
    // Only the detector's own case folding applies, never the document's flags.
    MarkupScanner scanner(head.Data(), 0, IgnoreNameCase);
    bool html = false;
    MarkupNode node;
    for (;;) {
        const NodeKind kind = scanner.ReadNode(node);
        const int32_t afterNode = scanner.pos;
        switch (kind) {
            case NodeEndOfText:
            case NodeError:
                return std::string();
            case NodeProcessingInstruction:
                if (node.offset == 0) {
                    scanner.pos = 2;
                    scanner.ScanName();
                    if (scanner.TokenEquals("xml")) {
                        // The first pseudo-attribute is passed over as if it
                        // were the tag's name, so "version" is never found.
                        if (scanner.FindAttribute("encoding")) return scanner.TokenText();
                        return std::string();
                    }
                }
                break;
            case NodeEndTag:
                scanner.pos = node.offset + 2;
                scanner.ScanName();
                if (scanner.TokenEquals("head")) return std::string();
                break;
            case NodeElement:
                scanner.pos = node.offset + 1;
                scanner.ScanName();
                if (!html) {
                    // The first start tag decides: an HTML page or no declaration.
                    if (!scanner.TokenEquals("html")) return std::string();
                    html = true;
                } else if (scanner.TokenEquals("meta")) {
                    scanner.pos = node.offset + 1;
                    if (scanner.FindAttribute("http-equiv") && scanner.TokenEquals("Content-Type")) {
                        scanner.pos = node.offset + 1;
                        if (!scanner.FindAttribute("content")) return std::string();
                        return CharsetOfContent(scanner);
                    }
                }
                break;
            default:
                break;
        }
        scanner.pos = afterNode;
    }
}
