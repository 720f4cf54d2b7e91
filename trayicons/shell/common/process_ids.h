// Gathering the ids of every running process from an enumeration that fills
// a caller's buffer, however many processes there are.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Fills `ids` (room for `bytes` bytes) and sets `bytesReturned`; false on
// failure. On Windows this is EnumProcesses.
using EnumerateProcessIds = std::function<bool(uint32_t* ids, uint32_t bytes, uint32_t* bytesReturned)>;

// Every id the enumeration gives. The buffer grows until the enumeration
// leaves part of it unused, since a full buffer may mean ids were left out.
// False when the enumeration fails.
bool CollectProcessIds(const EnumerateProcessIds& enumerate, std::vector<uint32_t>& ids);
