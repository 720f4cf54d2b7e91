// Parses any text and walks every element in document order with the
// navigation calls, reading each element's name and text on the way.
#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "xml/xml_document.h"

namespace {

void Walk(CXmlDocument& doc) {
    // Depth-first: enter every element found, leave when a level is done.
    int32_t depth = 0;
    int64_t visited = 0;
    for (;;) {
        if (doc.FindElement(nullptr)) {
            ++visited;
            (void)doc.GetElementName(doc.CurrentElement());
            (void)doc.GetElementText();
            doc.EnterElement();
            ++depth;
            continue;
        }
        if (depth == 0) break;
        doc.LeaveElement();
        --depth;
    }
    if (visited != doc.ElementCount()) FuzzFail("the walk missed elements");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t options = input.Byte();
    const std::string text = input.Rest();
    for (unsigned codePage : FuzzCodePages) {
        textsvc::SetAnsiCodePage(codePage);
        CXmlDocument doc;
        doc.SetFlags(options & OptionMask);
        doc.SetDocumentText(text.c_str());
        Walk(doc);
        // A named search over the top level as well.
        doc.Rewind();
        while (doc.FindElement("a")) (void)doc.GetElementText();
    }
    return 0;
}
