// Resolving the prefixes the shell writes before executable paths in its icon
// settings, with made-up known folders and volumes.
#include "trayicons/shell/settings/executable_path_prefix.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const wchar_t* const ProgramFilesGuid = L"{6D809377-6AF0-444B-8957-A3773F02200E}";
// The volume lookup below compares with this exact spelling. The case written with a small
// "volume" therefore passes only if the resolver hands over the name with a capital V and the
// closing backslash.
const wchar_t* const VolumeD = L"\\\\?\\Volume{0bd2a2d4-0000-0000-0000-100000000000}\\";

// Stands in for the system's lookups, so the results do not depend on the machine's folders and
// drives. An empty answer means that the folder or volume is unknown.
PathPrefixLookups Lookups() {
    PathPrefixLookups lookups;
    lookups.knownFolder = [](const WrittenGuid& guid) -> std::wstring {
        static const std::map<std::wstring, std::wstring> folders = {
            {ProgramFilesGuid, L"C:\\Program Files"},
            {L"{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}", L"C:\\Users\\me\\AppData\\Local\\"},   // with a trailing backslash
        };
        // The match is exact, so the GUID text must arrive with its braces and in capitals, as the
        // keys are written.
        const auto found = folders.find(guid.text);
        return found == folders.end() ? L"" : found->second;
    };
    lookups.volumeRoot = [](const std::wstring& volume) -> std::wstring {
        return volume == VolumeD ? L"D:\\" : L"";
    };
    return lookups;
}

TEST(ExecutablePathPrefix, ResolvesKnownFoldersAndVolumesAndKeepsTheRestAsWritten) {
    const std::wstring pf = ProgramFilesGuid;
    const std::wstring volume = VolumeD;
    // Each pair is the written path and the expected one. The folder stored with a trailing
    // backslash must still join with a single one: "...\Local\" and "\Temp\a.exe" give
    // "...\Local\Temp\a.exe".
    const std::wstring cases[][2] = {
        {pf + L"\\Vendor\\app.exe", L"C:\\Program Files\\Vendor\\app.exe"},
        {L"{F1B32785-6FBA-4FCF-9D55-7B8E7F157091}\\Temp\\a.exe", L"C:\\Users\\me\\AppData\\Local\\Temp\\a.exe"},
        {pf, L"C:\\Program Files"},                                         // the folder itself
        {volume + L"Tools\\b.exe", L"D:\\Tools\\b.exe"},
        {L"\\\\?\\volume{0bd2a2d4-0000-0000-0000-100000000000}\\x.exe", L"D:\\x.exe"},   // any letter case
        // What cannot be resolved stays as written.
        {L"{00000000-0000-0000-0000-000000000001}\\a.exe", L"{00000000-0000-0000-0000-000000000001}\\a.exe"},
        {L"\\\\?\\Volume{00000000-0000-0000-0000-000000000002}\\a.exe",
         L"\\\\?\\Volume{00000000-0000-0000-0000-000000000002}\\a.exe"},
        {pf + L"app.exe", pf + L"app.exe"},                                  // no separator after the GUID
        {L"{6D809377-6AF0-444B-8957-A3773F02200}\\a.exe", L"{6D809377-6AF0-444B-8957-A3773F02200}\\a.exe"},   // short
        {L"{6D809377-6AF0-444B-8957-A3773F0220XE}\\a.exe", L"{6D809377-6AF0-444B-8957-A3773F0220XE}\\a.exe"},
        {L"\\\\?\\Volume{0bd2a2d4-0000-0000-0000-100000000000}", L"\\\\?\\Volume{0bd2a2d4-0000-0000-0000-100000000000}"},
        // Paths with a drive, and anything else, as written.
        {L"C:\\Windows\\explorer.exe", L"C:\\Windows\\explorer.exe"},
        {L"\\\\server\\share\\c.exe", L"\\\\server\\share\\c.exe"},
        {L"", L""},
    };
    // The message narrows the path character by character, which loses nothing because the paths
    // here are ASCII.
    for (const auto& c : cases) EXPECT_EQ(ResolveExecutablePath(c[0], Lookups()), c[1]) << std::string(c[0].begin(), c[0].end());
}

// With neither lookup set, even a GUID that Lookups() would resolve must come back unchanged.
TEST(ExecutablePathPrefix, WithoutLookupsEveryPathStaysAsWritten) {
    const std::wstring written = std::wstring(ProgramFilesGuid) + L"\\a.exe";
    EXPECT_EQ(ResolveExecutablePath(written, PathPrefixLookups()), written);
}

}  // namespace
