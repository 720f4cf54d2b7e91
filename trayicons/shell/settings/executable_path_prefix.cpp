/*
 * Replaces a leading GUID or volume name with the folder that the matching look-up returns. The
 * bare GUID form is tried first, then the volume form. A malformed prefix, an unset look-up or an
 * empty result gives back the written path unchanged.
 */
#include "trayicons/shell/settings/executable_path_prefix.h"

namespace {

const wchar_t VolumePrefix[] = L"\\\\?\\Volume";
// The array's size counts its closing NUL, hence the minus 1, which leaves 10 characters.
constexpr size_t VolumePrefixLength = sizeof VolumePrefix / sizeof VolumePrefix[0] - 1;

// Folds only A to Z, so the match does not depend on the locale.
bool StartsWithIgnoringCase(const std::wstring& text, const wchar_t* prefix, size_t length) {
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i) {
        wchar_t a = text[i], b = prefix[i];
        if (a >= L'A' && a <= L'Z') a = wchar_t(a - L'A' + L'a');
        if (b >= L'A' && b <= L'Z') b = wchar_t(b - L'A' + L'a');
        if (a != b) return false;
    }
    return true;
}

// `folder` and what follows the prefix (its separator at `rest`, or the end).
std::wstring Join(std::wstring folder, const std::wstring& written, size_t rest) {
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    if (rest >= written.size()) return folder;
    // `written` still has its separator at `rest`: folder "D:\" is trimmed to "D:" and joined with
    // "\a.exe" to make "D:\a.exe".
    return folder + written.substr(rest);
}

}  // namespace

std::wstring ResolveExecutablePath(const std::wstring& written, const PathPrefixLookups& lookups) {
    GuidBytes guid;
    if (ParseGuidText(written, 0, guid)) {
        const size_t rest = GuidTextLength;
        // The GUID may end the path, but "{GUID}x" names no folder.
        if (rest < written.size() && written[rest] != L'\\') return written;
        const std::wstring folder = lookups.knownFolder ? lookups.knownFolder({written.substr(0, rest), guid}) : L"";
        return folder.empty() ? written : Join(folder, written, rest);
    }
    if (StartsWithIgnoringCase(written, VolumePrefix, VolumePrefixLength) &&
        ParseGuidText(written, VolumePrefixLength, guid)) {
        const size_t separator = VolumePrefixLength + GuidTextLength;
        // Unlike a known folder, a volume needs a separator after its GUID, at index 10 + 38 = 48.
        if (separator >= written.size() || written[separator] != L'\\') return written;
        // The volume's name as the system spells it, whatever the letter case written.
        const std::wstring volume = std::wstring(VolumePrefix) + written.substr(VolumePrefixLength, GuidTextLength) + L"\\";
        const std::wstring root = lookups.volumeRoot ? lookups.volumeRoot(volume) : L"";
        return root.empty() ? written : Join(root, written, separator);
    }
    return written;
}
