/*
 * Fills in the record for a probe, hide or show request, and turns a probe's outcome into an
 * answer.
 */
#include "trayicons/shell/settings/icon_request.h"

IconRequest ChooseIconRequest(IconRequestKind kind, uint32_t window, const IconIdentity& identity) {
    IconRequest request;
    request.hWnd = window;
    request.flags = IconFlagState;
    // The uID of an icon named by GUID is a made-up number, so it is left out of the request.
    if (identity.byGuid) {
        request.flags |= IconFlagGuid;
        request.guid = identity.guid;
    } else {
        request.uID = identity.uID;
    }
    if (kind != IconRequestKind::Probe) {
        request.stateMask = IconStateHidden;
        request.state = kind == IconRequestKind::Hide ? IconStateHidden : 0;
    }
    return request;
}

ProbeAnswer ReadProbeAnswer(bool accepted, uint32_t lastError) {
    if (accepted) return ProbeAnswer::Present;
    return lastError == ErrorTimeout ? ProbeAnswer::NoAnswer : ProbeAnswer::Absent;
}
