#include "trayicons/shell/settings/icon_settings_keys.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/path_forms.h"
#include "platform/text_services.h"
#include "trayicons/shell/settings/executable_path_prefix.h"
#include "trayicons/shell/settings/png_icon.h"
#include "trayicons/model/tray_icon_state.h"
#include "trayicons/shell/common/windows_edition.h"

namespace {

const wchar_t* const SettingsKey = L"Control Panel\\NotifyIconSettings";

uint64_t FileTimeValue(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

RegistryValue ReadValue(HKEY key, const wchar_t* name) {
    RegistryValue value;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return value;
    value.data.resize(size);
    // The value may have grown since it was measured.
    while (RegQueryValueExW(key, name, nullptr, &type, value.data.data(), &size) == ERROR_MORE_DATA)
        value.data.resize(size);
    value.data.resize(size);
    value.type = type;
    value.present = true;
    return value;
}

std::string Narrow(const std::wstring& text, UINT codePage) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(codePage, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0) WideCharToMultiByte(codePage, 0, text.c_str(), int(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

// The folder of a known folder's GUID. A 32-bit process on 64-bit Windows is
// given its own program folders by that name, where the shell meant the
// 64-bit ones: those come from the environment it is given for that.
std::wstring KnownFolderPath(const GuidBytes& guid) {
    KNOWNFOLDERID id;
    static_assert(sizeof id == sizeof guid, "a GUID is 16 bytes");
    memcpy(&id, guid.data(), sizeof id);
    const wchar_t* wide = nullptr;
    if (IsEqualGUID(id, FOLDERID_ProgramFilesX64) || (IsEqualGUID(id, FOLDERID_ProgramFiles) && RunningUnderWow64()))
        wide = L"ProgramW6432";
    else if (IsEqualGUID(id, FOLDERID_ProgramFilesCommonX64) ||
             (IsEqualGUID(id, FOLDERID_ProgramFilesCommon) && RunningUnderWow64()))
        wide = L"CommonProgramW6432";
    if (wide && RunningUnderWow64()) {
        wchar_t path[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(wide, path, MAX_PATH);
        return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
    }
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path) result = path;
    CoTaskMemFree(path);
    return result;
}

std::wstring VolumeRoot(const std::wstring& volumeName) {
    wchar_t names[1024] = {};
    DWORD length = 0;
    if (!GetVolumePathNamesForVolumeNameW(volumeName.c_str(), names, 1024, &length)) return std::wstring();
    return names;   // the first of its mount points
}

}  // namespace

// The registry's side: the open parent key, the event its changes set, what
// each key said when last read, and the icons made of snapshots.
struct IconSettingsKeys::Registry {
    HKEY parent = nullptr;
    HANDLE changed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool watching = false;
    struct Known {
        uint64_t written = 0;   // the key's last write time
        IconSettingsEntry entry;
    };
    std::unordered_map<uint64_t, Known> keys;
    std::map<std::vector<uint8_t>, uint32_t> images;   // by the snapshot's bytes
    // Looks (the worker's thread) and releases (the window's) both go through
    // the keys and the images.
    std::mutex mutex;
    // Resolved prefixes.
    std::map<GuidBytes, std::wstring> knownFolders;
    std::map<std::wstring, std::wstring> volumeRoots;
    PathPrefixLookups lookups;

    Registry() {
        lookups.knownFolder = [this](const WrittenGuid& guid) {
            return Resolve(knownFolders, guid.bytes, [&] { return KnownFolderPath(guid.bytes); });
        };
        lookups.volumeRoot = [this](const std::wstring& volume) {
            return Resolve(volumeRoots, volume, [&] { return VolumeRoot(volume); });
        };
    }
    ~Registry() {
        Close();
        if (changed) CloseHandle(changed);
        for (const auto& image : images) DestroyIcon(reinterpret_cast<HICON>(WidenHandle(image.second)));
    }
    template <typename Key, typename F>
    static std::wstring Resolve(std::map<Key, std::wstring>& resolved, const Key& key, F find) {
        auto known = resolved.find(key);
        if (known == resolved.end()) known = resolved.emplace(key, find()).first;
        return known->second;
    }
    void Close() {
        if (parent) RegCloseKey(parent);
        parent = nullptr;
        watching = false;
    }
    // Opens the parent key; false when the shell has none.
    bool Open() {
        if (!parent && RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &parent) != ERROR_SUCCESS)
            parent = nullptr;
        return parent != nullptr;
    }
    // Asks to be told of the next change under the parent key. Where the
    // registry cannot tell, the event stays set and every look reads again.
    void Watch() {
        ResetEvent(changed);
        watching = RegNotifyChangeKeyValue(parent, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                           changed, TRUE) == ERROR_SUCCESS;
        if (!watching) SetEvent(changed);
    }
    uint32_t ImageOf(const RegistryValue& snapshot) {
        // One that cannot be an icon's is not kept, nor its bytes.
        if (!snapshot.present || snapshot.type != RegistryBinary || snapshot.data.empty() ||
            snapshot.data.size() > LargestPngIconBytes)
            return 0;
        auto known = images.find(snapshot.data);
        if (known == images.end()) known = images.emplace(snapshot.data, IconFromPng(snapshot.data)).first;
        return known->second;
    }
    IconSettingsEntry ReadEntry(HKEY key, uint64_t id) {
        IconSettingsEntry entry;
        entry.id = id;
        const std::wstring written = RegistryText(ReadValue(key, L"ExecutablePath"));
        std::wstring whole;
        entry.path = AnsiPathForm(ResolveExecutablePath(written, lookups), whole);
        entry.widePath.assign(whole.begin(), whole.end());
        entry.lowerPath = textsvc::LowerCaseAnsi(entry.path);
        entry.identity = ReadIconIdentity(ReadValue(key, L"UID"), ReadValue(key, L"IconGuid"));
        // The code page the state file declares, whatever the thread's.
        const std::wstring tips = RegistryText(ReadValue(key, L"InitialTooltip"));
        entry.tips = Narrow(tips, CP_ACP);
        entry.wideTips.assign(tips.begin(), tips.end());
        entry.image = ImageOf(ReadValue(key, L"IconSnapshot"));
        entry.place = ReadIsPromoted(ReadValue(key, L"IsPromoted"));
        return entry;
    }
};

IconSettingsKeys::IconSettingsKeys() : registry_(new Registry) {}

IconSettingsKeys::~IconSettingsKeys() = default;

bool IconSettingsKeys::Refresh() {
    Registry& registry = *registry_;
    std::lock_guard<std::mutex> lock(registry.mutex);
    const bool wasOpen = registry.parent != nullptr;
    if (!registry.Open()) {
        entries_.clear();
        registry.keys.clear();
        return false;
    }
    if (wasOpen && registry.watching && WaitForSingleObject(registry.changed, 0) != WAIT_OBJECT_0)
        return !entries_.empty();
    // Asked before reading, so that a change made while reading is not missed.
    registry.Watch();

    std::vector<uint64_t> ids;
    std::unordered_map<uint64_t, Registry::Known> keys;
    wchar_t name[64];
    bool deleted = false;
    for (DWORD index = 0;; ++index) {
        DWORD length = 64;
        FILETIME written = {};
        const LONG status = RegEnumKeyExW(registry.parent, index, name, &length, nullptr, nullptr, nullptr, &written);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) continue;   // a name too long for an id
        if (status != ERROR_SUCCESS) {
            deleted = true;   // the parent key itself went
            break;
        }
        uint64_t id = 0;
        if (!ReadKeyId(name, id) || keys.count(id)) continue;
        const auto before = registry.keys.find(id);
        if (before != registry.keys.end() && before->second.written == FileTimeValue(written)) {
            keys.emplace(id, std::move(before->second));
        } else {
            HKEY key = nullptr;
            if (RegOpenKeyExW(registry.parent, name, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) continue;
            keys.emplace(id, Registry::Known{FileTimeValue(written), registry.ReadEntry(key, id)});
            RegCloseKey(key);
        }
        ids.push_back(id);
    }
    const std::vector<uint64_t> order = ReadUIOrderList(ReadValue(registry.parent, L"UIOrderList"));
    // A key that went (or holds nothing, as one that went may look) is opened
    // anew at the next look: a key made again later is another key.
    if (deleted || ids.empty()) registry.Close();
    registry.keys = std::move(keys);

    entries_.clear();
    for (size_t index : DisplayOrder(ids, order)) entries_.push_back(registry.keys[ids[index]].entry);
    return !entries_.empty();
}

bool IconSettingsKeys::SetPlace(uint64_t id, IconPlace place) {
    HKEY key = nullptr;
    const std::wstring path = std::wstring(SettingsKey) + L"\\" + std::to_wstring(id);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    const DWORD value = IsPromotedValue(place);
    const bool set =
        RegSetValueExW(key, L"IsPromoted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
        ERROR_SUCCESS;
    RegCloseKey(key);
    return set;
}

size_t IconSettingsKeys::ReleaseUnusedImages(const std::vector<uint32_t>& inUse) {
    std::lock_guard<std::mutex> lock(registry_->mutex);
    std::unordered_set<uint32_t> used(inUse.begin(), inUse.end());
    for (const auto& key : registry_->keys) used.insert(key.second.entry.image);
    auto& images = registry_->images;
    for (auto it = images.begin(); it != images.end();) {
        if (used.count(it->second)) {
            ++it;
            continue;
        }
        if (it->second) DestroyIcon(reinterpret_cast<HICON>(WidenHandle(it->second)));
        it = images.erase(it);
    }
    return images.size();
}
