// A NUL-terminated UTF-16 text in another process's memory, such as a
// tooltip the shell keeps: read up to its NUL, never past a limit, and whole
// even when it ends just before memory that cannot be read. Portable: the
// read itself is handed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "trayicons/shell/toolbar/remote_reads.h"

// The bytes of the text at `address` before its NUL; all `maxBytes` when no
// NUL comes first. `firstPage` holds the `firstPageLength` bytes already read
// from `address` on (to the end of its page, or `maxBytes` if fewer), or is
// null when they could not be read, in which case nothing of the text can
// be. Bytes past them are read page by page.
std::string RemoteText(uint64_t address, const uint8_t* firstPage, size_t firstPageLength, size_t maxBytes,
                       size_t pageSize, const RemoteReads::ReadFunction& read);
