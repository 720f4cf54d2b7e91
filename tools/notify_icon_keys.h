// The test host's side of the shell's icon settings, written as the shell
// without a notification-area toolbar is reported to keep them: one key per
// icon it has shown, HKCU\Control Panel\NotifyIconSettings\<64-bit id>, with
// ExecutablePath (behind a known folder's or a volume's GUID where one fits),
// UID, InitialTooltip, IconSnapshot (a PNG of the icon), Publisher, and no
// IsPromoted until someone writes one; the key's id appended to the parent's
// UIOrderList.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class NotifyIconKeys {
public:
    NotifyIconKeys() = default;
    // Deletes the keys this host wrote, and the parent key when nothing else
    // is left in it: the test prefix is left as it was found.
    ~NotifyIconKeys();
    NotifyIconKeys(const NotifyIconKeys&) = delete;
    NotifyIconKeys& operator=(const NotifyIconKeys&) = delete;

    // The id of the key of (executable, uID), written the first time with the
    // icon's tooltip and image; 0 when it could not be written.
    uint64_t KeyFor(const std::wstring& executable, uint32_t uID, const std::wstring& tip, HICON icon);
    // The key's IsPromoted: 1 or 0, -1 when absent or not a DWORD.
    int IsPromoted(uint64_t id) const;
    // Whether anything under the keys may have changed since the last call,
    // as the shell watches its keys: true when the registry cannot tell.
    bool Changed();

private:
    std::vector<uint64_t> written_;
    HKEY watched_ = nullptr;
    HANDLE changed_ = CreateEventW(nullptr, TRUE, TRUE, nullptr);
};

// The path as the shell writes it: behind the GUID of the known folder that
// holds it, or of its volume when that is not the system's; else as it is.
std::wstring PathAsWritten(const std::wstring& path);
// A PNG of the icon, made with the system's imaging component; empty on failure.
std::vector<BYTE> IconPng(HICON icon);
