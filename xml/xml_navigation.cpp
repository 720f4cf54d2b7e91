// Reading a document element by element: the position moves forward along a
// level, one level down and one level up; element text and names are read
// from the document text around its edit gap, which none of them moves.
#include "xml/xml_document.h"

#include "xml/element_path.h"

#include <algorithm>
#include <cstring>

bool CXmlDocument::FindElement(const char* name) {
    if ((flags & FileWrite) || !index || index->size == 0) return false;
    const ElementPathKind kind = ClassifyElementPath(name);
    if (kind != ElementPathKind::Empty && kind != ElementPathKind::Relative) return false;

    ElementId candidate = currentId != 0 ? Record(currentId).nextSibling : Record(parentId).firstChild;
    if (kind == ElementPathKind::Relative) {
        // Only the first name of the path counts; it must end where the element name ends.
        const bool ignoreCase = (flags & IgnoreNameCase) != 0;
        const size_t pathLength = std::strlen(name);
        PaddedText copy;
        for (; candidate != 0; candidate = Record(candidate).nextSibling) {
            const ElementRecord element = Record(candidate);
            const TextStretch tag = ReadStartTag(element, copy);
            MarkupScanner scanner(tag.text, element.start - tag.origin + 1, flags);
            if (!scanner.ScanName()) continue;
            const int32_t nameLength = scanner.TokenLength();
            if (static_cast<size_t>(nameLength) > pathLength) continue;
            if (CompareNames(name, scanner.text + scanner.tokenStart, nameLength, ignoreCase) == 0 &&
                IsPathNameDelimiter(name[nameLength]))
                break;
        }
    }
    if (candidate == 0) return false;

    currentId = candidate;
    parentId = Record(candidate).parent;
    childId = 0;
    nodeKind = NodeElement;
    nodeOffset = 0;
    nodeLength = 0;
    return true;
}

void CXmlDocument::EnterElement() {
    if (currentId == 0 || nodeKind != NodeElement) return;
    parentId = currentId;
    currentId = childId;
    childId = 0;
    nodeOffset = 0;
    nodeLength = 0;
    nodeKind = currentId != 0 ? NodeElement : 0;
}

void CXmlDocument::Rewind() {
    parentId = currentId = childId = 0;
    nodeKind = nodeOffset = nodeLength = 0;
}

bool CXmlDocument::CurrentElementIsUnended() const {
    return currentId != 0 && Record(currentId).Has(ElementRecord::Unended);
}

void CXmlDocument::LeaveElement() {
    if (parentId == 0) return;
    childId = currentId;
    currentId = parentId;
    parentId = Record(parentId).parent;
    nodeOffset = 0;
    nodeLength = 0;
    nodeKind = NodeElement;
}

std::string CXmlDocument::GetElementText(ElementId id) const {
    if (!IsElementId(id)) return std::string();
    const ElementRecord element = Record(id);
    // An empty-element tag or an unended element has no content; an element
    // with child elements has no text by this operation.
    if (element.StartTagLength() == element.length || element.firstChild != 0) return std::string();

    if (element.length - element.EndTagLength() <= element.StartTagLength()) return std::string();

    // The content and the end tag, whose '<' ends the last text node; the
    // offsets below count from the stretch's origin.
    PaddedText copy;
    const TextStretch stretch = text.Read(size_t(element.start) + size_t(element.StartTagLength()),
                                          size_t(element.start) + size_t(element.length), copy);
    const char* const base = stretch.text;
    const int32_t contentStart = element.start + element.StartTagLength() - stretch.origin;
    const int32_t contentEnd = element.start + element.length - element.EndTagLength() - stretch.origin;
    const char* content = base + contentStart;
    if (std::memchr(content, '<', static_cast<size_t>(contentEnd - contentStart)) == nullptr)
        return DecodeText(flags, content, contentEnd - contentStart);

    // Mixed content: text nodes decoded one by one, CDATA sections as they are.
    static const int32_t CDataOpening = 9;   // "<![CDATA["
    static const int32_t CDataClosing = 3;   // "]]>"
    std::string result;
    MarkupScanner scanner(base, contentStart, flags);
    MarkupNode node;
    while (scanner.pos < contentEnd) {
        const NodeKind kind = scanner.ReadNode(node);
        if (kind == NodeEndOfText) break;
        const int32_t nodeEnd = std::min(node.offset + node.length, contentEnd);
        if (kind == NodeText) {
            result += DecodeText(flags, base + node.offset, nodeEnd - node.offset);
        } else if (kind == NodeCData && node.length >= CDataOpening + CDataClosing) {
            result.append(base + node.offset + CDataOpening,
                          static_cast<size_t>(node.length - CDataOpening - CDataClosing));
        }
    }
    return result;
}

std::string CXmlDocument::GetElementName(ElementId id) const {
    if (!IsElementId(id)) return std::string();
    const ElementRecord element = Record(id);
    PaddedText copy;
    const TextStretch tag = ReadStartTag(element, copy);
    MarkupScanner scanner(tag.text, element.start - tag.origin + 1, flags);
    return scanner.ScanName() ? scanner.TokenText() : std::string();
}
