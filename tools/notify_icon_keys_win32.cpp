/*
 * Keeps one registry key per icon under the current user's settings key and removes its own keys
 * again at the end. KeyFor hashes the executable and uID into an id that names the key, fills in
 * its values and appends the id to UIOrderList. A caller then polls Changed and, when it returns
 * true, reads each id through IsPromoted. The ids in written_ tie this together: they stop a
 * second write for the same icon and tell the destructor what to delete. The free functions turn
 * paths and icons into the form in which they are stored.
 */
#include "tools/notify_icon_keys.h"

#include <objbase.h>
#include <shlobj.h>
#include <knownfolders.h>
#include <wincodec.h>

#include <algorithm>
#include <cwctype>

namespace {

const wchar_t* const SettingsKey = L"Control Panel\\NotifyIconSettings";

// The id in unsigned decimal, so 0xFF becomes "255". Writing, reading and deleting all build the
// name here and must agree on it.
std::wstring KeyName(uint64_t id) { return std::to_wstring(id); }

// Maps character by character, so the length stays the same and an offset found in the lowered
// text also fits the original.
std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = wchar_t(towlower(c));
    return text;
}

// FNV-1a over the lower-cased path and the uID: the same icon of the same
// program always gets the same key.
uint64_t IdOf(const std::wstring& executable, uint32_t uID) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    // Both bytes of each UTF-16 unit are mixed, low byte first, so characters that differ only in
    // the high byte give different hashes.
    for (wchar_t c : Lower(executable)) {
        mix(uint8_t(c));
        mix(uint8_t(c >> 8));
    }
    for (int i = 0; i < 4; ++i) mix(uint8_t(uID >> (8 * i)));
    // 0 is KeyFor's failure value, so a hash of 0 is moved to 1.
    return hash ? hash : 1;
}

bool SetString(HKEY key, const wchar_t* name, const std::wstring& text) {
    // The byte count includes the closing NUL: "ab" is stored as 6 bytes, an empty text as 2.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Appends the id to the parent's UIOrderList.
void ListInOrder(HKEY parent, uint64_t id) {
    std::vector<BYTE> order(8 * 1024);
    DWORD size = DWORD(order.size()), type = 0;
    if (RegQueryValueExW(parent, L"UIOrderList", nullptr, &type, order.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        size = 0;
    order.resize(size);
    // Lowest byte first: id 0x0102 is appended as 02 01 and six zero bytes. UnlistFromOrder reads
    // entries back the same way.
    for (int i = 0; i < 8; ++i) order.push_back(BYTE(id >> (8 * i)));
    RegSetValueExW(parent, L"UIOrderList", 0, REG_BINARY, order.data(), DWORD(order.size()));
}

// Takes the id out of the parent's UIOrderList.
void UnlistFromOrder(HKEY parent, uint64_t id) {
    std::vector<BYTE> order(8 * 1024);
    DWORD size = DWORD(order.size()), type = 0;
    if (RegQueryValueExW(parent, L"UIOrderList", nullptr, &type, order.data(), &size) != ERROR_SUCCESS ||
        type != REG_BINARY)
        return;
    std::vector<BYTE> kept;
    // Whole 8-byte entries only: of 20 bytes, those at 0 and 8 are looked at and the last 4 are
    // dropped. Every entry equal to the id goes, so an id listed twice disappears completely.
    // Removing the last one leaves a value of length zero, which the destructor accounts for.
    for (DWORD at = 0; at + 8 <= size; at += 8) {
        uint64_t listed = 0;
        for (int i = 7; i >= 0; --i) listed = listed << 8 | order[at + DWORD(i)];
        if (listed != id) kept.insert(kept.end(), order.begin() + at, order.begin() + at + 8);
    }
    RegSetValueExW(parent, L"UIOrderList", 0, REG_BINARY, kept.data(), DWORD(kept.size()));
}

std::wstring KnownFolderPath(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path) result = path;
    // The buffer must be freed whether or not the call succeeded; freeing null does nothing.
    CoTaskMemFree(path);
    return result;
}

std::wstring GuidText(const GUID& guid) {
    // A GUID in braces takes 38 characters and a NUL, so 40 is enough.
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

template <typename T>
void Release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

std::wstring PathAsWritten(const std::wstring& path) {
    // The known folder that holds the path; the longest one where several do.
    static const KNOWNFOLDERID* const folders[] = {&FOLDERID_ProgramFilesX64, &FOLDERID_ProgramFilesX86,
                                                   &FOLDERID_System, &FOLDERID_Windows, &FOLDERID_LocalAppData,
                                                   &FOLDERID_RoamingAppData};
    const std::wstring lower = Lower(path);
    const KNOWNFOLDERID* best = nullptr;
    size_t bestLength = 0;
    for (const KNOWNFOLDERID* id : folders) {
        const std::wstring folder = Lower(KnownFolderPath(*id));
        // The backslash test keeps C:\Windows from matching C:\WindowsOld\a.exe. For
        // C:\Windows\System32\a.exe, the System folder (19 characters) wins over Windows (10),
        // whatever the order of the table. A folder that could not be resolved is empty and never
        // beats bestLength.
        if (folder.size() > bestLength && lower.size() > folder.size() && lower.compare(0, folder.size(), folder) == 0 &&
            lower[folder.size()] == L'\\') {
            best = id;
            bestLength = folder.size();
        }
    }
    // The rest is cut from the original path, so it keeps its case and its leading backslash.
    if (best) return GuidText(*best) + path.substr(bestLength);
    // A drive other than the system's is named by its volume.
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    if (path.size() > 3 && path[1] == L':' && path[2] == L'\\' && towlower(path[0]) != towlower(windows[0])) {
        wchar_t volume[MAX_PATH] = {};
        // The call needs the root with its backslash, as in "D:\", and returns a volume name that
        // also ends in one, so the rest is appended from index 3 without a separator.
        if (GetVolumeNameForVolumeMountPointW(path.substr(0, 3).c_str(), volume, MAX_PATH)) return volume + path.substr(3);
    }
    return path;
}

std::vector<BYTE> IconPng(HICON icon) {
    std::vector<BYTE> png;
    if (!icon) return png;
    // Also succeeds, with S_FALSE, when the thread already has COM initialised, and then too needs
    // its CoUninitialize. It fails when the thread uses another threading model; COM is still
    // usable then and must not be uninitialised here.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* bitmap = nullptr;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    UINT width = 0, height = 0;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    HGLOBAL memory = nullptr;
    STATSTG stat = {};
    // Each step needs the one before it, and the first failure ends the chain with the later
    // pointers still null. The frame must be committed before the encoder, and the stream holds
    // the complete PNG only after both.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(factory->CreateBitmapFromHICON(icon, &bitmap)) && SUCCEEDED(bitmap->GetSize(&width, &height)) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
        SUCCEEDED(frame->WriteSource(bitmap, nullptr)) && SUCCEEDED(frame->Commit()) &&
        SUCCEEDED(encoder->Commit()) && SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
        SUCCEEDED(GetHGlobalFromStream(stream, &memory))) {
        if (const void* bytes = GlobalLock(memory)) {
            // The length comes from the stream, since the memory block can be larger than what was
            // written. The bytes are copied now because releasing the stream frees the block.
            png.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + stat.cbSize.QuadPart);
            GlobalUnlock(memory);
        }
    }
    // All interfaces are released before CoUninitialize; those never created are null and skipped.
    Release(frame);
    Release(encoder);
    Release(stream);
    Release(bitmap);
    Release(factory);
    if (SUCCEEDED(com)) CoUninitialize();
    return png;
}

NotifyIconKeys::~NotifyIconKeys() {
    // Closing a watched key signals its event, so the key goes before the event handle.
    if (watched_) RegCloseKey(watched_);
    if (changed_) CloseHandle(changed_);
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS) return;
    for (uint64_t id : written_) {
        RegDeleteKeyW(parent, KeyName(id).c_str());
        UnlistFromOrder(parent, id);
    }
    DWORD subkeys = 0, values = 0, orderSize = 0;
    RegQueryValueExW(parent, L"UIOrderList", nullptr, nullptr, nullptr, &orderSize);
    const bool empty = RegQueryInfoKeyW(parent, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                        nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                       subkeys == 0 && (values == 0 || (values == 1 && orderSize == 0));
    RegCloseKey(parent);
    if (empty) RegDeleteKeyW(HKEY_CURRENT_USER, SettingsKey);
}

uint64_t NotifyIconKeys::KeyFor(const std::wstring& executable, uint32_t uID, const std::wstring& tip, HICON icon) {
    const uint64_t id = IdOf(executable, uID);
    // A later call for the same icon returns here, so its tooltip and image do not replace the
    // first ones.
    if (std::find(written_.begin(), written_.end(), id) != written_.end()) return id;
    HKEY parent = nullptr, key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &parent, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    bool done = RegCreateKeyExW(parent, KeyName(id).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
                ERROR_SUCCESS;
    if (done) {
        const std::vector<BYTE> png = IconPng(icon);
        const DWORD value = uID;
        // An icon without a PNG still gets its key, only without IconSnapshot; any other value
        // that cannot be written makes the call fail.
        done = SetString(key, L"ExecutablePath", PathAsWritten(executable)) &&
               RegSetValueExW(key, L"UID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                   ERROR_SUCCESS &&
               SetString(key, L"InitialTooltip", tip) && SetString(key, L"Publisher", L"") &&
               (png.empty() || RegSetValueExW(key, L"IconSnapshot", 0, REG_BINARY, png.data(), DWORD(png.size())) ==
                                   ERROR_SUCCESS);
        // A key left by a host that was killed: the user has chosen nothing yet.
        RegDeleteValueW(key, L"IsPromoted");
        RegCloseKey(key);
        // Only a fully written key is remembered, so after a failure the next call for this icon
        // tries again.
        if (done) {
            ListInOrder(parent, id);
            written_.push_back(id);
        }
    }
    RegCloseKey(parent);
    return done ? id : 0;
}

bool NotifyIconKeys::Changed() {
    // Until the key exists and can be opened, each call returns true and tries again.
    if (!watched_ && RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_NOTIFY, &watched_) != ERROR_SUCCESS) {
        watched_ = nullptr;
        return true;
    }
    if (WaitForSingleObject(changed_, 0) != WAIT_OBJECT_0) return false;
    // The event starts signalled, so the first call with an open key reports a change and sets up
    // the watch. A registration reports only once and is renewed here before the caller reads any
    // value, so a change made during that reading shows at the next call. Resetting after
    // registering could wipe out a change that came in between.
    ResetEvent(changed_);
    if (RegNotifyChangeKeyValue(watched_, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed_, TRUE) !=
        ERROR_SUCCESS)
        SetEvent(changed_);
    return true;
}

int NotifyIconKeys::IsPromoted(uint64_t id) const {
    DWORD value = 0, size = sizeof value, type = 0;
    const std::wstring path = std::wstring(SettingsKey) + L"\\" + KeyName(id);
    // Any type is accepted here and the type checked afterwards. Data longer than a DWORD makes
    // the call fail and so also gives -1.
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), L"IsPromoted", RRF_RT_ANY, &type, &value, &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return -1;
    return value != 0 ? 1 : 0;
}
