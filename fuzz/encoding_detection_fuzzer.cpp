// GetDeclaredEncoding over any text and ScanUtf8 over any bytes, both from
// buffers of their exact length (the text with its NUL).
#include <cstring>
#include <memory>
#include <string>

#include "encoding/text_encoding.h"
#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"
#include "xml/declared_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    if (size) std::memcpy(bytes.get(), data, size);
    bytes[size] = '\0';
    for (unsigned codePage : FuzzCodePages) {
        textsvc::SetAnsiCodePage(codePage);
        const std::string declared = GetDeclaredEncoding(bytes.get());
        if (declared.size() > std::strlen(bytes.get())) FuzzFail("declared encoding longer than the text");
    }
    std::unique_ptr<char[]> exact(new char[size ? size : 1]);
    if (size) std::memcpy(exact.get(), data, size);
    int32_t nonAscii = -1;
    ScanUtf8(int32_t(size), exact.get(), &nonAscii);
    if (nonAscii < 0 || size_t(nonAscii) > size) FuzzFail("ScanUtf8 counted more sequences than bytes");
    return 0;
}
