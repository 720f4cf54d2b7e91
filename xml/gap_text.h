// The document's text with a gap where it was last edited. An edit moves the
// gap to its offset (copying only the bytes between the old and the new
// place) and writes into it, so a run of edits that moves through the text,
// or stays in one place, costs in proportion to the edits, not to the text.
// Reading from an offset moves the gap before that offset, so the rest of the
// text lies in one piece up to its NUL; asking for the whole text closes the
// gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class GapText {
public:
    size_t Size() const { return buffer_.size() - gapLength_; }
    char At(size_t offset) const { return buffer_[offset < gapStart_ ? offset : offset + gapLength_]; }

    // The whole text in one piece, padded for the tokenizer. Whoever changes
    // it through the reference pads it again.
    std::string& Whole();
    // A base from which every offset from `from` to the end reads the text:
    // base[offset] is the byte at `offset`, base[Size()] its NUL, followed by
    // the tokenizer's padding. Valid until the next Replace or Whole.
    const char* ReadableFrom(size_t from);

    // The text as a new string, padded, leaving the gap where it is: for
    // checks that must not change what they check.
    std::string Copy() const;

    // Writes `length` bytes at `with` in place of `count` bytes at `offset`.
    void Replace(size_t offset, size_t count, const char* with, size_t length);

private:
    void MoveGapTo(size_t offset);
    void WidenGap(size_t atLeast);

    std::string buffer_;   // the text with the gap inside it, padded past its NUL
    size_t gapStart_ = 0;  // offset of the gap; the text's bytes from here follow it
    size_t gapLength_ = 0;
};
