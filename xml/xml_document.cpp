#include "xml/xml_document.h"

CXmlDocument::CXmlDocument() : index(new ElementIndex) { SetDocumentText(nullptr); }

CXmlDocument::CXmlDocument(const char* documentText) : index(new ElementIndex) {
    SetDocumentText(documentText);
}

CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::SetDocumentText(const char* documentText) {
    if (flags & FileModeMask) return false;
    if (documentText) {
        text.Whole().assign(documentText);
    } else {
        text.Whole().clear();
        index->Release();
    }
    resultLog.clear();
    return Parse();
}

size_t CXmlDocument::IndexBytes() const {
    return size_t(index->size) * sizeof(ElementRecord) + size_t(index->segmentCapacity) * sizeof(ElementRecord*);
}
