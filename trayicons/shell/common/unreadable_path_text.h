// The text that stands for a process whose executable's path cannot be read,
// in the records and the state file alike. It is data, kept in the same bytes
// on every machine (the code page 936 form of "[%d]无法获取路径"); what the
// user reads in its place is made from the process id (ReadUnreadablePathText).
#pragma once

#include <cstdint>
#include <string>

std::string UnreadablePathText(uint32_t processId);
// True when `path` is such a text, with the id it names in `processId`.
bool ReadUnreadablePathText(const std::string& path, uint32_t& processId);
