#include "xml/gap_text.h"

#include <cstring>

#include "xml/scan_stops.h"

std::string& GapText::Whole() {
    if (gapLength_ != 0) {
        MoveGapTo(Size());
        buffer_.resize(Size());
        gapLength_ = 0;
    }
    gapStart_ = buffer_.size();
    scanstops::PadForScanning(buffer_);
    return buffer_;
}

const char* GapText::ReadableFrom(size_t from) {
    if (from < gapStart_) MoveGapTo(from);
    return buffer_.c_str() + gapLength_;
}

std::string GapText::Copy() const {
    std::string copy;
    copy.reserve(Size() + scanstops::ReadPadding);
    copy.append(buffer_, 0, gapStart_);
    copy.append(buffer_, gapStart_ + gapLength_, std::string::npos);
    return copy;
}

void GapText::Replace(size_t offset, size_t count, const char* with, size_t length) {
    MoveGapTo(offset);
    gapLength_ += count;  // the replaced bytes join the gap
    if (gapLength_ < length) WidenGap(length);
    std::memcpy(&buffer_[gapStart_], with, length);
    gapStart_ += length;
    gapLength_ -= length;
}

void GapText::MoveGapTo(size_t offset) {
    if (gapLength_ != 0) {
        char* bytes = &buffer_[0];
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
    const size_t behind = buffer_.size() - gapStart_ - gapLength_;
    const size_t newSize = buffer_.size() + extra;
    if (buffer_.capacity() < newSize + scanstops::ReadPadding) buffer_.reserve(newSize + newSize / 2);
    buffer_.resize(newSize);
    char* bytes = &buffer_[0];
    std::memmove(bytes + newSize - behind, bytes + gapStart_ + gapLength_, behind);
    gapLength_ += extra;
}
