// Icons made from PNG images, such as the shell's snapshots of its icons, with
// the system's imaging component.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Images larger than this on a side, or PNG files larger than this, are
// refused: no icon is that large, and a made-up size must not cost memory.
constexpr uint32_t LargestPngIconSide = 256;
constexpr size_t LargestPngIconBytes = 1024 * 1024;

// An icon handle (as a 32-bit value) made from the PNG, in its own size; 0
// when the bytes are no PNG this can decode. The caller destroys the icon.
uint32_t IconFromPng(const std::vector<uint8_t>& png);
