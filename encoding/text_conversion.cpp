// ConvertText: the one way text changes encoding in the XML engine. Code point
// forms are handled here; everything else goes through the platform's two
// conversion calls, which also report the use of a default character.
#include "encoding/text_encoding.h"
#include "platform/text_services.h"

#include <vector>

namespace {

// The built-in transforms write only when a buffer is given and never past
// its capacity: a buffer that is too small gives 0, as the platform does.
class UnitSink {
public:
    UnitSink(void* output, int32_t capacity) : output_(output), capacity_(capacity) {}
    template <typename Unit>
    void Put(Unit unit) {
        if (output_) {
            if (count_ < capacity_) static_cast<Unit*>(output_)[count_] = unit;
            else overflow_ = true;
        }
        ++count_;
    }
    int32_t Result() const { return overflow_ ? 0 : count_; }

private:
    void* output_;
    int32_t capacity_;
    int32_t count_ = 0;
    bool overflow_ = false;
};

int32_t CodePointsToUtf8(const uint32_t* source, int32_t count, char* output, int32_t capacity) {
    int32_t position = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t needed = 0;
        EncodeUtf8Char(source[i], nullptr, needed);
        if (output && position + needed > capacity) return 0;
        EncodeUtf8Char(source[i], output, position);
    }
    return position;
}

int32_t CodePointsToUtf16(const uint32_t* source, int32_t count, void* output, int32_t capacity) {
    UnitSink sink(output, capacity);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t codePoint = source[i];
        if (codePoint < 0x10000) {
            sink.Put(uint16_t(codePoint));
        } else {
            sink.Put(uint16_t(0xD800 + (((codePoint - 0x10000) >> 10) & 0x3FF)));
            sink.Put(uint16_t(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    return sink.Result();
}

// Either half of a surrogate pair combines with the next unit, if any and not
// zero; no test tells a high half from a low one.
int32_t Utf16ToCodePoints(const uint16_t* source, int32_t count, void* output, int32_t capacity) {
    UnitSink sink(output, capacity);
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t unit = source[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            sink.Put(uint32_t(unit));
        } else if (i + 1 < count && source[i + 1] != 0) {
            sink.Put(uint32_t((((unit & 0x3FF) << 10) | (source[i + 1] & 0x3FF)) + 0x10000));
            ++i;
        } else {
            sink.Put(uint32_t(ReplacementChar));
        }
    }
    return sink.Result();
}

int32_t Utf8ToCodePoints(const char* source, int32_t count, void* output, int32_t capacity) {
    UnitSink sink(output, capacity);
    const char* cursor = source;
    const char* end = source + count;
    while (cursor < end) {
        const int32_t codePoint = DecodeUtf8Char(cursor, end);
        sink.Put(uint32_t(codePoint < 0 ? ReplacementChar : codePoint));
    }
    return sink.Result();
}

int32_t WideToTarget(int targetPage, const char16_t* units, int32_t count, char* output,
                     int32_t capacity, uint32_t& lossy) {
    bool usedDefault = false;
    const int32_t result = textsvc::WideToMultiByte(
        unsigned(targetPage), 0, units, count, output, output ? capacity : 0,
        IsLossUnreportable(targetPage) ? nullptr : &usedDefault);
    lossy = usedDefault ? 1 : 0;
    return result;
}

}  // namespace

TextConversion::TextConversion(const char* sourceEncoding, const void* source, int32_t count)
    : sourceName(sourceEncoding ? sourceEncoding : ""), sourceData(source), sourceCount(count) {}

int32_t TextConversion::ConvertText(void* output, const char* targetEncoding) {
    if (targetEncoding) targetName = targetEncoding;
    int target = EncodingNameToCodePage(targetName.c_str());
    int source = EncodingNameToCodePage(sourceName.c_str());
    if (target == CodePageUnlisted) target = CodePageWorking;
    if (source == CodePageUnlisted) source = CodePageWorking;
    lossy = 0;
    // A negative count would mean "up to the NUL" to the platform; a counted
    // source never means that here.
    if (sourceCount <= 0 || !sourceData) return outputCount = 0;
    const int32_t capacity = output ? outputCount : 0;

    int32_t result = 0;
    if (source == CodePageCodePoints) {
        const auto* points = static_cast<const uint32_t*>(sourceData);
        if (target == CodePageUtf8)
            result = CodePointsToUtf8(points, sourceCount, static_cast<char*>(output), capacity);
        else if (target == CodePageUtf16)
            result = CodePointsToUtf16(points, sourceCount, output, capacity);
    } else if (source == CodePageUtf16) {
        const auto* units = static_cast<const char16_t*>(sourceData);
        if (target == CodePageCodePoints)
            result = Utf16ToCodePoints(reinterpret_cast<const uint16_t*>(units), sourceCount, output,
                                       capacity);
        else
            result = WideToTarget(target, units, sourceCount, static_cast<char*>(output), capacity,
                                  lossy);
    } else {
        const auto* bytes = static_cast<const char*>(sourceData);
        if (target == CodePageUtf16) {
            result = textsvc::MultiByteToWide(unsigned(source), 0, bytes, sourceCount,
                                              static_cast<char16_t*>(output), capacity);
        } else if (target == CodePageCodePoints) {
            if (source == CodePageUtf8) result = Utf8ToCodePoints(bytes, sourceCount, output, capacity);
        } else {
            // Through a wide intermediate of one unit per source byte, which
            // always suffices.
            std::vector<char16_t> wide(static_cast<size_t>(sourceCount));
            const int32_t units =
                textsvc::MultiByteToWide(unsigned(source), 0, bytes, sourceCount, wide.data(), sourceCount);
            if (units > 0)
                result = WideToTarget(target, wide.data(), units, static_cast<char*>(output), capacity,
                                      lossy);
        }
    }
    return outputCount = result;
}
