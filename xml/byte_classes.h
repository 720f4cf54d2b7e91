// Byte classes of the tokenizer, looked up in one small table. Only the
// first byte of a character is ever classified.
#pragma once

#include <array>
#include <cstdint>

namespace byteclass {

constexpr uint8_t Whitespace = 0x01;    // tab, line feed, carriage return, space
constexpr uint8_t NodeNameEnd = 0x02;   // ends names inside ReadNode: whitespace / >
constexpr uint8_t ScanNameEnd = 0x04;   // ends ScanName tokens
constexpr uint8_t AttrNameEnd = 0x08;   // ends FindAttribute names: whitespace / = > ?
constexpr uint8_t ValueEnd = 0x10;      // ends unquoted attribute values: whitespace >
constexpr uint8_t StartTagName = 0x20;  // may follow '<' in a start tag

constexpr std::array<uint8_t, 256> BuildTable() {
    std::array<uint8_t, 256> table{};
    for (unsigned char c : {'\t', '\n', '\r', ' '})
        table[c] |= Whitespace | NodeNameEnd | ScanNameEnd | AttrNameEnd | ValueEnd;
    table['/'] |= NodeNameEnd | ScanNameEnd | AttrNameEnd;
    table['>'] |= NodeNameEnd | ScanNameEnd | AttrNameEnd | ValueEnd;
    for (unsigned char c : {'!', '"', '\'', ';', '<', '\\'}) table[c] |= ScanNameEnd;
    table['='] |= ScanNameEnd | AttrNameEnd;
    table['?'] |= ScanNameEnd | AttrNameEnd;
    for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] |= StartTagName;
    table['_'] |= StartTagName;
    table[':'] |= StartTagName;
    for (unsigned c = 0x61; c < 256; ++c) table[c] |= StartTagName;
    return table;
}

inline constexpr std::array<uint8_t, 256> Table = BuildTable();

inline bool Is(char c, uint8_t cls) { return (Table[static_cast<unsigned char>(c)] & cls) != 0; }

}  // namespace byteclass
