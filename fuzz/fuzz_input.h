// Reads a fuzzer's input as a sequence of small choices followed by byte
// strings, so one input can describe a whole call sequence. Running out of
// input yields zeros and empty strings, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Empty() const { return position_ >= size_; }
    size_t Remaining() const { return size_ - position_; }

    uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    uint32_t Word() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
        return value;
    }
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) { return items[Byte() % N]; }

    // A string of at most `limit` bytes that ends before the next NUL byte
    // (the NUL is consumed), so inputs split into fields at NULs.
    std::string Field(size_t limit = 4096) {
        std::string field;
        while (position_ < size_ && data_[position_] != 0 && field.size() < limit)
            field.push_back(char(data_[position_++]));
        if (position_ < size_ && data_[position_] == 0) ++position_;
        return field;
    }
    // Everything not read yet.
    std::string Rest() {
        std::string rest(reinterpret_cast<const char*>(data_ + position_), size_ - position_);
        position_ = size_;
        return rest;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// The ANSI code pages the engine is used under.
constexpr unsigned FuzzCodePages[] = {936, 1252};

// Stops the run with a message: a broken promise counts as a finding.
[[noreturn]] inline void FuzzFail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}
