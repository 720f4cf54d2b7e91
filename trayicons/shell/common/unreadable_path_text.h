// The text that stands for a process whose executable's path cannot be read,
// in the list and the state file alike.
#pragma once

#include <cstdint>
#include <string>

std::string UnreadablePathText(uint32_t processId);
