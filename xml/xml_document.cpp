#include "xml/xml_document.h"

#include <cstring>

#include "xml/scan_stops.h"

CXmlDocument::CXmlDocument() : index(new ElementIndex) { SetDocumentText(nullptr); }

CXmlDocument::CXmlDocument(const char* documentText) : index(new ElementIndex) {
    SetDocumentText(documentText);
}

CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::SetDocumentText(const char* documentText) {
    if (flags & FileModeMask) return false;
    if (documentText) {
        // Room for the tokenizer's padding first, so the text is copied once.
        std::string& whole = text.Whole();
        const size_t length = std::strlen(documentText);
        if (whole.capacity() < length + scanstops::ReadPadding) {
            whole.clear();
            whole.reserve(length + scanstops::ReadPadding);
        }
        whole.assign(documentText, length);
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
