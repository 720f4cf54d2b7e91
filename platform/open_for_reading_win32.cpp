/*
 * The Windows runtime's fopen already refuses folders by itself.
 */
#include "platform/open_for_reading.h"

namespace filesys {

std::FILE* OpenForReading(const char* path) { return std::fopen(path, "rb"); }

}  // namespace filesys
