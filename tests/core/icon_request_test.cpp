// Which request asks the shell about an icon, hides or shows it, and what a
// probe's answer means.
#include "trayicons/shell/settings/icon_request.h"

#include <gtest/gtest.h>

namespace {

TEST(IconRequest, EachKindForIconsNamedByUidOrByGuid) {
    IconIdentity byUid;
    byUid.known = true;
    byUid.uID = 5;
    IconIdentity byGuid;
    byGuid.known = true;
    byGuid.byGuid = true;
    byGuid.uID = 0x80001234;
    byGuid.guid = GuidBytes{9, 8, 7};
    struct Case {
        const char* name;
        IconRequestKind kind;
        const IconIdentity& identity;
        uint32_t uID, flags, state, stateMask;
    };
    const Case cases[] = {
        // The probe's mask of 0 changes nothing in an icon the shell holds.
        {"probe by uID", IconRequestKind::Probe, byUid, 5, IconFlagState, 0, 0},
        {"hide by uID", IconRequestKind::Hide, byUid, 5, IconFlagState, IconStateHidden, IconStateHidden},
        {"show by uID", IconRequestKind::Show, byUid, 5, IconFlagState, 0, IconStateHidden},
        // An icon named by GUID is named by its GUID alone.
        {"probe by GUID", IconRequestKind::Probe, byGuid, 0, IconFlagState | IconFlagGuid, 0, 0},
        {"hide by GUID", IconRequestKind::Hide, byGuid, 0, IconFlagState | IconFlagGuid, IconStateHidden, IconStateHidden},
        {"show by GUID", IconRequestKind::Show, byGuid, 0, IconFlagState | IconFlagGuid, 0, IconStateHidden},
    };
    for (const Case& c : cases) {
        const IconRequest request = ChooseIconRequest(c.kind, 0x1234, c.identity);
        EXPECT_EQ(request.hWnd, 0x1234u) << c.name;
        EXPECT_EQ(request.uID, c.uID) << c.name;
        EXPECT_EQ(request.flags, c.flags) << c.name;
        EXPECT_EQ(request.state, c.state) << c.name;
        EXPECT_EQ(request.stateMask, c.stateMask) << c.name;
        EXPECT_EQ(request.guid, c.identity.byGuid ? c.identity.guid : GuidBytes{}) << c.name;
    }
}

TEST(IconRequest, ARefusalWithATimeOutIsNoAnswer) {
    struct Case { bool accepted; uint32_t lastError; ProbeAnswer answer; };
    const Case cases[] = {
        {true, 0, ProbeAnswer::Present},
        {true, ErrorTimeout, ProbeAnswer::Present},   // an error left from before
        {false, 0, ProbeAnswer::Absent},
        {false, 5, ProbeAnswer::Absent},
        {false, ErrorTimeout, ProbeAnswer::NoAnswer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadProbeAnswer(c.accepted, c.lastError), c.answer) << c.accepted << " " << c.lastError;
}

}  // namespace
