// The executable paths the shell writes in its icon settings: a path may
// begin with a known folder's GUID ("{GUID}\rest") or with a volume's GUID
// path ("\\?\Volume{GUID}\rest") instead of a drive. Resolving them is a rule
// over two look-ups that the platform hands in.
#pragma once

#include <functional>
#include <string>

#include "trayicons/shell/settings/guid_text.h"

struct PathPrefixLookups {
    // The path of the known folder of the GUID; empty when there is no such
    // folder here.
    std::function<std::wstring(const WrittenGuid& guid)> knownFolder;
    // A drive root ("D:\") of the volume "\\?\Volume{GUID}\"; empty when the
    // volume has none.
    std::function<std::wstring(const std::wstring& volumeName)> volumeRoot;
};

// The path with its prefix resolved to a drive path; the path as written when
// it has no such prefix or the prefix cannot be resolved, so that nothing the
// shell wrote is lost.
std::wstring ResolveExecutablePath(const std::wstring& written, const PathPrefixLookups& lookups);
