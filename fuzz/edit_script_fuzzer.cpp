// A document plus an edit script of AddElement (any flags, any navigation
// position) and SetAttribute calls. After every edit the index must hold
// together; on a document that was well-formed it must also equal, record
// for record, the index a fresh parse of the edited text builds, and every
// element's name and text, read around the edit gap, must equal the fresh
// document's. Loose start
// tags ("<M=/>", "<M</>", "<M k= />", stray quotes) are included: an edit
// either keeps them reading the same way or is refused. A value that
// SetAttribute reports as set must read back.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

const char* const Names[] = {"a", "b", "item", "x:y", "Ab", "r_1", "\xD6\xD0n", "TrayIconState"};
// Names that an edit must refuse, or write so that they read back whole.
const char* const LooseNames[] = {"", "a b", "a>b", "1a", "a=b", "a<b", "a/b", "a?b"};
const char* const AttributeNames[] = {"k", "id", "x", "name", "k2"};
const char* const Contents[] = {nullptr, "", "x", "1<2 & 3>2", "a]]>b", "&amp; &bogus \"q\"", "\xD6\xD0", "&#65;"};

ElementId PickElement(FuzzInput& input, const CXmlDocument& doc) {
    const int32_t elements = doc.ElementCount();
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
    Internals(doc).childId = 0;
    Internals(doc).nodeKind = NodeElement;
    const ElementId id = PickElement(input, doc);
    const uint8_t where = id != 0 ? input.Byte() % 4 : 3;
    if (where <= 1) {
        Internals(doc).currentId = id;
        Internals(doc).parentId = doc.Record(id).parent;
        if (where == 1 && doc.Record(id).firstChild != 0) {
            ElementId child = doc.Record(id).firstChild;
            for (uint8_t n = input.Byte() % 8; n > 0 && doc.Record(child).nextSibling; --n)
                child = doc.Record(child).nextSibling;
            Internals(doc).childId = child;
        }
    } else {
        Internals(doc).parentId = where == 2 ? id : 0;
        Internals(doc).currentId = 0;
        Internals(doc).nodeKind = 0;
    }
}

// A value that was set reads back: the attribute search selects it, quoted.
void CheckValueReadsBack(const CXmlDocument& doc, ElementId id, const char* name, const std::string& value) {
    const PaddedText text(Internals(doc).text.Copy());
    MarkupScanner scanner(text.Data(), doc.Record(id).start + 1, doc.Flags());
    if (!scanner.FindAttribute(name).quoted ||
        scanner.TokenText() != EscapeText(value.c_str(), EscapeQuotes))
        FuzzFail(std::string("attribute ") + name + " does not read back in\n" + std::string(text.View()));
}

void Edit(FuzzInput& input, CXmlDocument& doc, int& openCount) {
    if (input.Byte() % 4 == 0) {
        const ElementId id = PickElement(input, doc);
        const uint8_t pick = input.Byte();
        const char* name = pick >= 0xF8 ? LooseNames[pick % 8] : AttributeNames[pick % 5];
        bool isNull;  // a value is always text; null is for content only
        const std::string value = Text(input, isNull);
        if (id != 0 && doc.SetAttribute(id, name, value.c_str())) CheckValueReadsBack(doc, id, name, value);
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
    const uint8_t pick = (flags & InsertStartTagOnly) ? 0 : input.Byte();
    const std::string name = (flags & InsertStartTagOnly) ? "open" + std::to_string(++openCount)
                             : pick >= 0xF8                ? LooseNames[pick % 8]
                                                           : Names[pick % 8];
    doc.AddElement(name.c_str(), isNull ? nullptr : content.c_str(), flags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    textsvc::SetAnsiCodePage(FuzzCodePages[input.Byte() % 2]);
    CXmlDocument doc;
    doc.SetDocumentText(input.Field(8192).c_str());
    const bool oracle = doc.IsWellFormed();
    int openCount = 0;
    for (int edit = 0; edit < 32 && !input.Empty(); ++edit) {
        Edit(input, doc, openCount);
        // Every third check first closes the edit gap, as a parse does; the
        // others leave it where the edit left it.
        if (edit % 3 == 0) (void)Internals(doc).text.Whole();
        const std::string text = doc.Text();
        const std::string problem = xmltest::CheckInvariants(doc);
        if (!problem.empty()) FuzzFail(problem + "\n" + text);
        if (!oracle) continue;
        CXmlDocument fresh(text.c_str());
        if (xmltest::SnapshotInDocumentOrder(doc) != xmltest::SnapshotInDocumentOrder(fresh) ||
            Internals(doc).nextFreeId != Internals(fresh).nextFreeId)
            FuzzFail("the edited index differs from a fresh parse of\n" + text);
        // Names and texts read around the edit gap as from the plain text.
        if (xmltest::NamesAndTextsInDocumentOrder(doc) != xmltest::NamesAndTextsInDocumentOrder(fresh))
            FuzzFail("names or texts read around the edit gap differ from a fresh parse of\n" + text);
    }
    return 0;
}
