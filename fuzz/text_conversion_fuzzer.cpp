// ConvertText between pairs of encodings, used the documented way: a sizing
// call, then a converting call into a buffer of exactly the size it gave.
#include <cstring>
#include <memory>
#include <string>

#include "encoding/text_encoding.h"
#include "fuzz/fuzz_input.h"
#include "platform/text_services.h"

namespace {

const char* const Encodings[] = {"",         "UTF-8",       "UTF-16",     "UTF-16BE",  "UTF-32",
                                 "GB2312",   "gbk",         "windows-1252", "iso-8859-1", "big5",
                                 "shift_jis", "us-ascii",   "koi8-r",     "utf-7",     "x-unknown"};

// Bytes per unit of an encoding's text.
size_t UnitSize(const char* name) {
    const int codePage = EncodingNameToCodePage(name);
    if (codePage == CodePageUtf16) return 2;
    if (codePage == CodePageCodePoints) return 4;
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    textsvc::SetAnsiCodePage(FuzzCodePages[input.Byte() % 2]);
    const char* source = input.Pick(Encodings);
    const char* target = input.Pick(Encodings);
    const std::string bytes = input.Rest();
    const size_t unit = UnitSize(source);
    const int32_t count = int32_t(bytes.size() / unit);
    // Aligned for any unit, exactly as long as the units.
    std::unique_ptr<uint32_t[]> units(new uint32_t[bytes.size() / 4 + 1]);
    std::memcpy(units.get(), bytes.data(), size_t(count) * unit);

    TextConversion conversion(source, units.get(), count);
    conversion.targetName = target;
    const int32_t needed = conversion.ConvertText();
    if (needed < 0) FuzzFail("negative size");
    if (needed == 0) return 0;
    const size_t outputUnit = UnitSize(target);
    std::unique_ptr<char[]> output(new char[size_t(needed) * outputUnit]);
    const int32_t produced = conversion.ConvertText(output.get());
    if (produced != needed) FuzzFail("the converting call produced another size than the sizing call");
    return 0;
}
