#include "xml/gap_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

void GapText::Assign(const char* text, size_t length) {
    buffer_.Assign(text, length);
    gapStart_ = length;
    gapLength_ = 0;
}

void GapText::Assign(std::string&& text) {
    buffer_ = PaddedText(std::move(text));
    gapStart_ = buffer_.Size();
    gapLength_ = 0;
}

std::string_view GapText::Whole() {
    if (gapLength_ != 0) {
        const size_t size = Size();
        MoveGapTo(size);
        buffer_.Resize(size);
        gapLength_ = 0;
    }
    gapStart_ = buffer_.Size();
    return buffer_.View();
}

const char* GapText::ReadableFrom(size_t from) {
    if (from < gapStart_) MoveGapTo(from);
    return std::as_const(buffer_).Data() + gapLength_;
}

TextStretch GapText::Read(size_t from, size_t to, PaddedText& copy) const {
    const char* const bytes = buffer_.Data();
    if (to <= gapStart_) return {bytes, 0};
    if (from >= gapStart_) return {bytes + gapLength_, 0};
    // The tokenizer measures one thing from its text's start: a processing
    // instruction's "?>" must lie more than two bytes from it, so "<?>" is
    // whole anywhere but at offset 0. The copy begins up to four bytes before
    // the stretch: offsets below four keep their value, and every other one
    // stays four or more from the copy's start, where the rule reads as in
    // the text.
    const size_t origin = from - std::min<size_t>(from, 4);
    copy.Reserve(to - origin);
    copy.Assign(bytes + origin, gapStart_ - origin);
    copy.Append(std::string_view(bytes + gapStart_ + gapLength_, to - gapStart_));
    return {copy.Data(), int32_t(origin)};
}

std::string GapText::Copy() const {
    std::string copy;
    copy.reserve(Size());
    copy.append(Front());
    copy.append(Back());
    return copy;
}

void GapText::Replace(size_t offset, size_t count, const char* with, size_t length) {
    MoveGapTo(offset);
    gapLength_ += count;  // the replaced bytes join the gap
    if (gapLength_ < length) WidenGap(length);
    if (length != 0) std::memcpy(buffer_.Data() + gapStart_, with, length);
    gapStart_ += length;
    gapLength_ -= length;
}

void GapText::MoveGapTo(size_t offset) {
    if (gapLength_ != 0) {
        char* bytes = buffer_.Data();
        if (offset < gapStart_)
            std::memmove(bytes + offset + gapLength_, bytes + offset, gapStart_ - offset);
        else if (offset > gapStart_)
            std::memmove(bytes + gapStart_, bytes + gapStart_ + gapLength_, offset - gapStart_);
    }
    gapStart_ = offset;
}

// Leaves room for the text to grow by a sixteenth of its size before the
// next widening: widening moves every byte behind the gap.
void GapText::WidenGap(size_t atLeast) {
    const size_t extra = atLeast + Size() / 16 + 256 - gapLength_;
    const size_t behind = buffer_.Size() - gapStart_ - gapLength_;
    const size_t newSize = buffer_.Size() + extra;
    if (buffer_.Capacity() < newSize) buffer_.Reserve(newSize + newSize / 2);
    buffer_.Resize(newSize);
    char* bytes = buffer_.Data();
    std::memmove(bytes + newSize - behind, bytes + gapStart_ + gapLength_, behind);
    gapLength_ += extra;
}
