/*
 * Loads a document for both constructors and later callers through SetDocumentText, which stores
 * the text and then has Parse index it.
 */
#include "xml/xml_document.h"

#include <cstring>


CXmlDocument::CXmlDocument() : index(new ElementIndex) { SetDocumentText(nullptr); }

CXmlDocument::CXmlDocument(const char* documentText) : index(new ElementIndex) {
    SetDocumentText(documentText);
}

CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::SetDocumentText(const char* documentText) {
    if (flags & FileModeMask) return false;
    if (documentText) {
        text.Assign(documentText, std::strlen(documentText));
    } else {
        text.Assign("", 0);
        index->Release();
    }
    // Parse appends its issues, so entries of the previous text must go first.
    resultLog.clear();
    return Parse();
}

size_t CXmlDocument::IndexBytes() const {
    return size_t(index->size) * sizeof(ElementRecord) + size_t(index->segmentCapacity) * sizeof(ElementRecord*);
}
