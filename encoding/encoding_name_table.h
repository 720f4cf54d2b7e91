// The built-in table of encoding names: 365 names with their code pages, kept
// as 155 hash buckets so that a lookup reads one short string.
#pragma once

constexpr int EncodingNameBucketCount = 155;

// Bucket k holds the entries whose name's byte sum modulo 155 is k, back to
// back: two decimal digits of name length, five of code page, then the name
// (lower-case ASCII). An empty bucket is "".
extern const char* const EncodingNameTable[EncodingNameBucketCount];
