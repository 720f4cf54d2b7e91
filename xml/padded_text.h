// A text the tokenizer may read: its bytes, a NUL and the tokenizer's
// padding (scanstops::ReadPadding zero bytes), all inside one buffer that
// this class owns and keeps padded through every change. Whoever reads it
// gets the text without the padding (View) or a pointer to the padded bytes
// (Data); nobody else pads anything.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "xml/scan_stops.h"

class PaddedText {
public:
    // An empty text; it owns no memory until it receives bytes.
    PaddedText() = default;
    explicit PaddedText(std::string_view text) { Assign(text.data(), text.size()); }
    // Takes over `text`'s memory; the padding may need a larger block.
    explicit PaddedText(std::string&& text) : bytes_(std::move(text)) { bytes_.append(Zeros, Padding); }

    size_t Size() const { return bytes_.empty() ? 0 : bytes_.size() - Padding; }
    // The bytes, followed by a NUL and the padding.
    const char* Data() const { return bytes_.empty() ? Zeros : bytes_.data(); }
    // Bytes 0 to Size() - 1 may be written; the NUL and the padding may not.
    char* Data() { return bytes_.empty() ? nullptr : &bytes_[0]; }
    std::string_view View() const { return std::string_view(Data(), Size()); }

    // The pieces one after another, copied once into one block.
    static PaddedText Joined(std::initializer_list<std::string_view> pieces) {
        size_t length = 0;
        for (std::string_view piece : pieces) length += piece.size();
        PaddedText joined;
        joined.bytes_.reserve(length + Padding);
        for (std::string_view piece : pieces) joined.bytes_.append(piece.data(), piece.size());
        joined.bytes_.append(Zeros, Padding);
        return joined;
    }

    void Assign(const char* text, size_t length) {
        bytes_.clear();
        bytes_.reserve(length + Padding);
        bytes_.append(text, length);
        bytes_.append(Zeros, Padding);
    }
    void Append(std::string_view more) {
        const size_t size = Size();
        Resize(size + more.size());
        if (!more.empty()) std::memcpy(&bytes_[size], more.data(), more.size());
    }
    // Room for a text of `size` bytes without a new block.
    void Reserve(size_t size) { bytes_.reserve(size + Padding); }
    size_t Capacity() const { return bytes_.capacity() < Padding ? 0 : bytes_.capacity() - Padding; }
    // Keeps the first min(Size(), size) bytes; new bytes are zero.
    void Resize(size_t size) {
        bytes_.resize(size + Padding);
        std::memset(&bytes_[size], 0, Padding);
    }

private:
    static constexpr size_t Padding = 1 + scanstops::ReadPadding;  // the NUL, then the padding
    static constexpr char Zeros[Padding] = {};  // an empty text, and any text's padding

    std::string bytes_;  // empty, or the text followed by Padding zero bytes
};
