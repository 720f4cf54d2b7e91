// The document's text with a gap where it was last edited. An edit moves the
// gap to its offset (copying only the bytes between the old and the new
// place) and writes into it, so a run of edits that moves through the text,
// or stays in one place, costs in proportion to the edits, not to the text.
//
// Only the non-const calls move the gap. The const calls read around it: a
// stretch wholly before or behind the gap is read in place, one that spans
// it through a copy of the stretch alone; any number of threads may make
// const calls at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xml/padded_text.h"

// A stretch of the text as the tokenizer reads it: text[i] is the byte at
// offset origin + i for every offset of the stretch, and a NUL with the
// tokenizer's padding follows somewhere behind the stretch. Bytes outside
// the stretch may be other bytes: a reader stays inside it.
struct TextStretch {
    const char* text;
    int32_t origin;
};

class GapText {
public:
    size_t Size() const { return buffer_.Size() - gapLength_; }
    // The byte at `offset`; offset Size() gives the NUL.
    char At(size_t offset) const { return buffer_.Data()[offset < gapStart_ ? offset : offset + gapLength_]; }

    // Replaces the whole text; the gap closes.
    void Assign(const char* text, size_t length);
    void Assign(std::string&& text);
    // The whole text in one piece: closes the gap. A NUL and the tokenizer's
    // padding follow the view's bytes. Valid until the next non-const call.
    std::string_view Whole();
    // A base from which every offset from `from` to the end reads the text:
    // base[offset] is the byte at `offset`, base[Size()] its NUL, followed by
    // the tokenizer's padding. Moves the gap before `from`. Valid until the
    // next non-const call.
    const char* ReadableFrom(size_t from);

    // The stretch from `from` to `to` for the tokenizer, the gap left where it
    // is: read in place, or from `copy` when it spans the gap. Valid while
    // `copy` and the text stay unchanged.
    TextStretch Read(size_t from, size_t to, PaddedText& copy) const;
    // The text before the gap and behind it.
    std::string_view Front() const { return std::string_view(buffer_.Data(), gapStart_); }
    std::string_view Back() const {
        return std::string_view(buffer_.Data() + gapStart_ + gapLength_, Size() - gapStart_);
    }
    // The text as a new string.
    std::string Copy() const;

    // Writes `length` bytes at `with` in place of `count` bytes at `offset`.
    void Replace(size_t offset, size_t count, const char* with, size_t length);

private:
    void MoveGapTo(size_t offset);
    void WidenGap(size_t atLeast);

    PaddedText buffer_;    // the text with the gap inside it
    size_t gapStart_ = 0;  // offset of the gap; the text's bytes from here follow it
    size_t gapLength_ = 0;
};
