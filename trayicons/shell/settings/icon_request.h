// The notification-icon requests made in an owner's name where the shell's
// icons cannot be read (no toolbar): a probe that asks whether the shell holds
// an icon, and hiding or showing it with its state, which keeps its callback
// message and image. Which request to make, and what an answer means.
#pragma once

#include <cstdint>

#include "trayicons/shell/settings/icon_settings.h"

// Flags and states of the platform's notification-icon record.
constexpr uint32_t IconFlagState = 0x08;   // NIF_STATE
constexpr uint32_t IconFlagGuid = 0x20;    // NIF_GUID
constexpr uint32_t IconStateHidden = 0x01; // NIS_HIDDEN
// The error a notification-icon call fails with when the shell did not answer in time.
constexpr uint32_t ErrorTimeout = 1460;    // ERROR_TIMEOUT

enum class IconRequestKind {
    Probe,   // NIM_MODIFY with a state mask of 0: changes nothing, fails for an icon the shell does not hold
    Hide,    // NIM_MODIFY setting NIS_HIDDEN
    Show,    // NIM_MODIFY clearing NIS_HIDDEN
};

// What a NIM_MODIFY carries; every other field stays zero.
struct IconRequest {
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t flags = 0;
    uint32_t state = 0;
    uint32_t stateMask = 0;
    GuidBytes guid{};   // with IconFlagGuid
};

IconRequest ChooseIconRequest(IconRequestKind kind, uint32_t window, const IconIdentity& identity);

enum class ProbeAnswer {
    Present,    // the shell holds the icon
    Absent,     // the shell refused: it holds no such icon
    NoAnswer,   // the shell did not answer in time: nothing is known
};
// The answer a probe's result and the thread's last error give. A refusal
// with ERROR_TIMEOUT is a busy shell, not a missing icon.
ProbeAnswer ReadProbeAnswer(bool accepted, uint32_t lastError);
