/*
 * Decodes raw registry values into ids, text, display order, place and identity. The readers check
 * presence and type before they use the bytes, and report failure or fall back to a default when
 * these do not fit. ReadUIOrderList yields the order that DisplayOrder then applies to the ids
 * read from key names. No state is kept between calls.
 */
#include "trayicons/shell/settings/icon_settings.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace {

// Leaves `number` untouched on failure, so the zero its callers start with stands.
bool ReadDword(const RegistryValue& value, uint32_t& number) {
    if (!value.present || value.type != RegistryDword || value.data.size() != 4) return false;
    number = uint32_t(value.data[0]) | uint32_t(value.data[1]) << 8 | uint32_t(value.data[2]) << 16 |
             uint32_t(value.data[3]) << 24;
    return true;
}

}  // namespace

bool ReadKeyId(const std::wstring& name, uint64_t& id) {
    // The largest 64-bit number has 20 digits.
    if (name.empty() || name.size() > 20) return false;
    uint64_t value = 0;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return false;
        const uint64_t digit = uint64_t(c - L'0');
        // Tested before multiplying, since the product could wrap unnoticed. After
        // 1844674407370955161 a digit of 5 still fits, giving UINT64_MAX, while 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    id = value;
    return true;
}

std::wstring RegistryText(const RegistryValue& value) {
    if (!value.present || value.type != RegistryString) return std::wstring();
    std::wstring text;
    // Takes two bytes per character, low byte first; an odd last byte is ignored.
    for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
        const wchar_t c = wchar_t(value.data[i] | value.data[i + 1] << 8);
        if (c == 0) break;
        text += c;
    }
    return text;
}

std::vector<uint64_t> ReadUIOrderList(const RegistryValue& value) {
    std::vector<uint64_t> ids;
    if (!value.present || value.type != RegistryBinary) return ids;
    std::unordered_set<uint64_t> seen;
    for (size_t at = 0; at + 8 <= value.data.size(); at += 8) {
        uint64_t id = 0;
        // Goes from the highest byte down, so bytes 01 02 followed by six zeros give 0x0201.
        for (int i = 7; i >= 0; --i) id = id << 8 | value.data[at + size_t(i)];
        if (seen.insert(id).second) ids.push_back(id);
    }
    return ids;
}

std::vector<size_t> DisplayOrder(const std::vector<uint64_t>& ids, const std::vector<uint64_t>& order) {
    std::unordered_map<uint64_t, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) rank.emplace(order[i], i);
    // ids.size() is no valid index, so it marks a listed id that has no match in `ids`.
    std::vector<size_t> listed(order.size(), ids.size()), rest;
    for (size_t i = 0; i < ids.size(); ++i) {
        const auto found = rank.find(ids[i]);
        // A repeated id goes to `rest`, so each index comes out exactly once. With ids 5, 7, 9 and
        // order 9, 4, 5, `listed` becomes 2, 3, 0 and `rest` holds 1; the 3 is dropped and the
        // result is 2, 0, 1.
        if (found != rank.end() && listed[found->second] == ids.size()) listed[found->second] = i;
        else rest.push_back(i);
    }
    std::vector<size_t> indices;
    for (size_t index : listed) {
        if (index != ids.size()) indices.push_back(index);
    }
    indices.insert(indices.end(), rest.begin(), rest.end());
    return indices;
}

IconPlace ReadIsPromoted(const RegistryValue& value) {
    uint32_t number = 0;
    return ReadDword(value, number) && number != 0 ? IconPlace::Taskbar : IconPlace::Overflow;
}

uint32_t IsPromotedValue(IconPlace place) { return place == IconPlace::Taskbar ? 1 : 0; }

IconIdentity ReadIconIdentity(const RegistryValue& uid, const RegistryValue& iconGuid) {
    IconIdentity identity;
    if (iconGuid.present) {
        if (iconGuid.type == RegistryBinary && iconGuid.data.size() == 16) {
            memcpy(identity.guid.data(), iconGuid.data.data(), 16);
            identity.byGuid = true;
        } else if (iconGuid.type == RegistryString) {
            // Text that does not parse leaves byGuid false, and the uid is tried below.
            identity.byGuid = ParseGuidText(RegistryText(iconGuid), 0, identity.guid);
        }
    }
    if (identity.byGuid) {
        // FNV-1a over the GUID's bytes, with the top bit set: owners number
        // their icons from small uIDs up.
        uint32_t hash = 2166136261u;
        // The product wraps modulo 2^32, as this hash requires.
        for (uint8_t byte : identity.guid) hash = (hash ^ byte) * 16777619u;
        identity.uID = hash | 0x80000000u;
        identity.known = true;
        return identity;
    }
    identity.known = ReadDword(uid, identity.uID);
    return identity;
}
