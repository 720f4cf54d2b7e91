#include "trayicons/shell/common/unreadable_path_text.h"

#include <cstdio>

std::string UnreadablePathText(uint32_t processId) {
    char buffer[64];
    snprintf(buffer, sizeof buffer, "[%d]无法获取路径", static_cast<int>(processId));
    return buffer;
}
