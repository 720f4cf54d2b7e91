// DecodeText over any stretch of character data, under each ANSI code page
// and whitespace option. The stretch is a buffer of its exact length, so a
// read past its end shows.
#include <cstring>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "xml/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t options = input.Byte();
    const std::string stretch = input.Rest();
    std::unique_ptr<char[]> exact(new char[stretch.size() ? stretch.size() : 1]);
    if (!stretch.empty()) std::memcpy(exact.get(), stretch.data(), stretch.size());
    const DocumentFlags flags = options & (TrimWhitespace | CollapseWhitespace);
    for (unsigned codePage : FuzzCodePages) {
        textsvc::SetAnsiCodePage(codePage);
        const std::string decoded = CXmlDocument::DecodeText(flags, exact.get(), int32_t(stretch.size()));
        if (decoded.size() > stretch.size()) FuzzFail("decoded text longer than its source");
    }
    return 0;
}
