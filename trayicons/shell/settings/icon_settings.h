// The shell's settings of its notification icons, where the taskbar has no
// notification-area toolbar: one registry key per icon the shell has ever
// shown, named by a 64-bit id in decimal, under its NotifyIconSettings key,
// whose value UIOrderList lists the ids in display order. The rules of reading
// those values; the settings reader hands them in as they came.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trayicons/shell/settings/guid_text.h"
#include "trayicons/model/notification_area_snapshot.h"

// A registry value as read: its type (REG_* number) and bytes.
struct RegistryValue {
    bool present = false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};
constexpr uint32_t RegistryString = 1;   // REG_SZ
constexpr uint32_t RegistryBinary = 3;   // REG_BINARY
constexpr uint32_t RegistryDword = 4;    // REG_DWORD

// The id a key's name gives; false for a name that is no decimal 64-bit number
// (no icon's key).
bool ReadKeyId(const std::wstring& name, uint64_t& id);

// A REG_SZ value's text, up to its first NUL; empty for any other type.
std::wstring RegistryText(const RegistryValue& value);

// UIOrderList: ids as little-endian 64-bit numbers. Bytes after the last whole
// number are left out; an id listed twice counts where it comes first.
std::vector<uint64_t> ReadUIOrderList(const RegistryValue& value);

// The indices of `ids` in display order: those UIOrderList lists, in its
// order, then the others in the order given.
std::vector<size_t> DisplayOrder(const std::vector<uint64_t>& ids, const std::vector<uint64_t>& order);

// IsPromoted: nonzero on the taskbar, 0 in the overflow. Absent (the user
// never chose) or not a DWORD: the overflow, where this shell keeps icons
// until the user moves them.
IconPlace ReadIsPromoted(const RegistryValue& value);
// The IsPromoted value that puts an icon in `place` (Taskbar or Overflow).
uint32_t IsPromotedValue(IconPlace place);

// How an icon names itself to the shell: by its owner's uID, or by a GUID.
struct IconIdentity {
    bool known = false;
    bool byGuid = false;
    // The owner's uID; for an icon named by GUID, a number made from the GUID,
    // so that its record has a uID of its own that stays the same from run to run.
    uint32_t uID = 0;
    GuidBytes guid{};
};
// From UID (a DWORD) and IconGuid (16 bytes, or the GUID's text); the GUID
// counts when both are readable. Not known when neither is.
IconIdentity ReadIconIdentity(const RegistryValue& uid, const RegistryValue& iconGuid);
