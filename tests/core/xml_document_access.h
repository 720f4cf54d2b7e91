// The one way tests reach a document's internals: its state as references,
// for placing the navigation position, reading the index and setting up
// states that only a parse or a file read would reach.
#pragma once

#include <string>
#include <type_traits>

#include "xml/xml_document.h"

class XmlDocumentAccess {
    template <typename T, bool Const>
    using Ref = std::conditional_t<Const, const T&, T&>;

public:
    template <bool Const>
    struct Fields {
        Ref<GapText, Const> text;
        Ref<std::string, Const> resultLog;
        Ref<ElementId, Const> parentId;
        Ref<ElementId, Const> currentId;
        Ref<ElementId, Const> childId;
        Ref<int32_t, Const> nextFreeId;
        Ref<int32_t, Const> nodeKind;
        Ref<int32_t, Const> nodeOffset;
        Ref<int32_t, Const> nodeLength;
        Ref<DocumentFlags, Const> flags;
        Ref<ElementIndex, Const> index;
    };

    static Fields<false> Of(CXmlDocument& d) {
        return {d.text,     d.resultLog,  d.parentId,   d.currentId, d.childId, d.nextFreeId,
                d.nodeKind, d.nodeOffset, d.nodeLength, d.flags,     *d.index};
    }
    static Fields<true> Of(const CXmlDocument& d) {
        return {d.text,     d.resultLog,  d.parentId,   d.currentId, d.childId, d.nextFreeId,
                d.nodeKind, d.nodeOffset, d.nodeLength, d.flags,     *d.index};
    }
};

namespace xmltest {

// Internals(doc).currentId = id; ...
inline XmlDocumentAccess::Fields<false> Internals(CXmlDocument& doc) { return XmlDocumentAccess::Of(doc); }
inline XmlDocumentAccess::Fields<true> Internals(const CXmlDocument& doc) { return XmlDocumentAccess::Of(doc); }

}  // namespace xmltest
