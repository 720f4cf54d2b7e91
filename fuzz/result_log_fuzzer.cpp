// Sequences of LogResult calls with any names, values, flags and numbers.
// The log stays within its limit (one entry past it at most) and, when every
// name was a proper name, reads back as a well-formed document.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "xml/xml_document.h"

namespace {

const char* const Names[] = {"file", "encoding", "root_has_sibling", "unended", "file_error", "x:y", "\xD6\xD0"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    textsvc::SetAnsiCodePage(FuzzCodePages[input.Byte() % 2]);
    std::string log;
    bool properNames = true;
    size_t longestEntry = 0;
    while (!input.Empty()) {
        const uint8_t choice = input.Byte();
        std::string name;
        if (choice & 0x80) {
            name = input.Field(64);
            properNames = false;
        } else {
            name = input.Pick(Names);
        }
        const uint32_t logFlags = input.Byte() & 0x7F;
        const int32_t number = (choice & 0x40) ? int32_t(input.Word()) : -1;
        const int32_t number2 = (choice & 0x20) ? int32_t(input.Word()) : -1;
        const bool withValue = (choice & 0x10) != 0;
        const std::string value = withValue ? input.Field(300) : std::string();
        const size_t before = log.size();
        CXmlDocument::LogResult(log, name.c_str(), withValue ? value.c_str() : nullptr, logFlags, number, number2);
        if (before >= CXmlDocument::ResultLogLimit && log.size() != before)
            FuzzFail("a full log received an entry");
        if (log.size() > before) longestEntry = std::max(longestEntry, log.size() - before);
    }
    if (log.size() >= CXmlDocument::ResultLogLimit + longestEntry) FuzzFail("the log grew past its limit");
    if (properNames) {
        CXmlDocument reread(log.c_str());
        if (reread.Record(0).Has(ElementRecord::IllFormed)) FuzzFail("the log does not parse:\n" + log);
    }
    return 0;
}
