// A document plus an edit script of AddElement (any flags, any navigation
// position) and SetAttribute calls. After every edit the index must hold
// together; on a document that was well-formed it must also equal, record
// for record, the index a fresh parse of the edited text builds.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

const char* const Names[] = {"a", "b", "item", "x:y", "Ab", "r_1", "\xD6\xD0n", "TrayIconState"};
const char* const AttributeNames[] = {"k", "id", "x", "name", "k2"};
const char* const Contents[] = {nullptr, "", "x", "1<2 & 3>2", "a]]>b", "&amp; &bogus \"q\"", "\xD6\xD0", "&#65;"};

ElementId PickElement(FuzzInput& input, const CXmlDocument& doc) {
    const int32_t elements = doc.nextFreeId - 1;
    return elements > 0 ? ElementId(1 + input.Word() % uint32_t(elements)) : 0;
}

// Content or an attribute value: a listed one, or bytes of the input.
std::string Text(FuzzInput& input, bool& isNull) {
    const uint8_t choice = input.Byte();
    isNull = false;
    if (choice & 0x80) return input.Field(256);
    const char* listed = Contents[choice % (sizeof Contents / sizeof Contents[0])];
    isNull = listed == nullptr;
    return listed ? listed : "";
}

void SetPosition(FuzzInput& input, CXmlDocument& doc) {
    doc.childId = 0;
    doc.nodeKind = NodeElement;
    const ElementId id = PickElement(input, doc);
    const uint8_t where = id != 0 ? input.Byte() % 4 : 3;
    if (where <= 1) {
        doc.currentId = id;
        doc.parentId = doc.Record(id).parent;
        if (where == 1 && doc.Record(id).firstChild != 0) {
            ElementId child = doc.Record(id).firstChild;
            for (uint8_t n = input.Byte() % 8; n > 0 && doc.Record(child).nextSibling; --n)
                child = doc.Record(child).nextSibling;
            doc.childId = child;
        }
    } else {
        doc.parentId = where == 2 ? id : 0;
        doc.currentId = 0;
        doc.nodeKind = 0;
    }
}

void Edit(FuzzInput& input, CXmlDocument& doc, int& openCount) {
    if (input.Byte() % 4 == 0) {
        const ElementId id = PickElement(input, doc);
        const char* name = input.Pick(AttributeNames);
        bool isNull;  // a value is always text; null is for content only
        const std::string value = Text(input, isNull);
        if (id != 0) doc.SetAttribute(id, name, value.c_str());
        return;
    }
    SetPosition(input, doc);
    const uint32_t flags = (input.Byte() | uint32_t(input.Byte()) << 8) &
                           (InsertCData | InsertCompact | InsertSpaceBeforeSlash | EscapeKeepReferences |
                            InsertStartTagOnly | EscapeQuotes | InsertBefore | InsertAsChild);
    bool isNull;
    const std::string content = Text(input, isNull);
    // A start tag written alone reads back as unended only while no end tag
    // behind it carries its name: give each its own name.
    const std::string name =
        (flags & InsertStartTagOnly) ? "open" + std::to_string(++openCount) : std::string(input.Pick(Names));
    doc.AddElement(name.c_str(), isNull ? nullptr : content.c_str(), flags);
}

// The parse accepts loose start tags ("<M</>", "<M=/>", "<M//>") that an
// edit cannot always keep reading the same way; documents with such tags are
// checked for the invariants only. A plain tag: a name, then attributes of
// the form name="value" or name='value', then ">" or "/>". Bytewise is
// enough: no trail byte of the code pages used is markup.
bool IsPlainStartTag(const std::string& tag) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto isNameByte = [&](char c) {
        return !isSpace(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' && c != '&';
    };
    size_t i = 1;
    const size_t n = tag.size();
    auto name = [&]() {
        const size_t from = i;
        while (i < n && isNameByte(tag[i])) ++i;
        return i > from;
    };
    if (!name()) return false;
    for (;;) {
        const size_t before = i;
        while (i < n && isSpace(tag[i])) ++i;
        if (i < n && tag[i] == '>') return i + 1 == n;
        if (i + 1 < n && tag[i] == '/' && tag[i + 1] == '>') return i + 2 == n;
        if (i == before || !name()) return false;
        while (i < n && isSpace(tag[i])) ++i;
        if (i >= n || tag[i] != '=') return false;
        ++i;
        while (i < n && isSpace(tag[i])) ++i;
        if (i >= n || (tag[i] != '"' && tag[i] != '\'')) return false;
        const size_t close = tag.find(tag[i], i + 1);
        if (close == std::string::npos || tag.find('<', i) < close) return false;
        i = close + 1;
    }
}

bool StartTagsArePlain(const CXmlDocument& doc) {
    for (ElementId id = 1; id < doc.nextFreeId; ++id) {
        const ElementRecord& r = doc.Record(id);
        if (!IsPlainStartTag(doc.text.substr(size_t(r.start), size_t(r.StartTagLength())))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    textsvc::SetAnsiCodePage(FuzzCodePages[input.Byte() % 2]);
    CXmlDocument doc;
    doc.SetDocumentText(input.Field(8192).c_str());
    const bool oracle = doc.IsWellFormed() && StartTagsArePlain(doc);
    int openCount = 0;
    for (int edit = 0; edit < 32 && !input.Empty(); ++edit) {
        Edit(input, doc, openCount);
        const std::string problem = xmltest::CheckInvariants(doc);
        if (!problem.empty()) FuzzFail(problem + "\n" + doc.text);
        if (!oracle) continue;
        CXmlDocument fresh(doc.text.c_str());
        if (xmltest::SnapshotInDocumentOrder(doc) != xmltest::SnapshotInDocumentOrder(fresh) ||
            doc.nextFreeId != fresh.nextFreeId)
            FuzzFail("the edited index differs from a fresh parse of\n" + doc.text);
    }
    return 0;
}
