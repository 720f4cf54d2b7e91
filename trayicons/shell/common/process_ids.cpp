// The growing buffer of process ids.
#include "trayicons/shell/common/process_ids.h"

namespace {
constexpr uint32_t FirstRoom = 1024;
// Far beyond any real system; only stops an enumeration that always fills the buffer.
constexpr uint32_t MostRoom = 1u << 22;
}  // namespace

bool CollectProcessIds(const EnumerateProcessIds& enumerate, std::vector<uint32_t>& ids) {
    for (uint32_t room = FirstRoom;; room *= 2) {
        ids.assign(room, 0);
        uint32_t bytesReturned = 0;
        if (!enumerate(ids.data(), room * uint32_t(sizeof(uint32_t)), &bytesReturned)) {
            ids.clear();
            return false;
        }
        const uint32_t count = bytesReturned / uint32_t(sizeof(uint32_t));
        if (count < room || room >= MostRoom) {
            ids.resize(count < room ? count : room);
            return true;
        }
    }
}
