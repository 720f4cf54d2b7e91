#include "trayicons/shell/common/unreadable_path_text.h"

#include <cstdio>
#include <cstdint>
#include <cstring>

namespace {

// 无法获取路径 in code page 936, written as bytes: the form state files have
// always held, whatever the compiler's character set.
const char Unreadable[] = "\xCE\xDE\xB7\xA8\xBB\xF1\xC8\xA1\xC2\xB7\xBE\xB6";

}  // namespace

std::string UnreadablePathText(uint32_t processId) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "[%d]%s", static_cast<int>(processId), Unreadable);
    return buffer;
}

bool ReadUnreadablePathText(const std::string& path, uint32_t& processId) {
    const size_t close = path.find(']');
    if (path.size() < 3 || path[0] != '[' || close == std::string::npos || close < 2 || close > 12) return false;
    if (path.compare(close + 1, std::string::npos, Unreadable) != 0) return false;
    long long id = 0;
    for (size_t at = 1; at < close; ++at) {
        const bool minus = at == 1 && path[at] == '-' && close > 2;
        if (minus) continue;
        if (path[at] < '0' || path[at] > '9') return false;
        id = id * 10 + (path[at] - '0');
    }
    if (path[1] == '-') id = -id;
    // The id was written as a signed 32-bit number.
    processId = static_cast<uint32_t>(static_cast<int32_t>(id));
    return id >= INT32_MIN && id <= INT32_MAX;
}
