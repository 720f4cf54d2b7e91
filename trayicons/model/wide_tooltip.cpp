#include "trayicons/model/wide_tooltip.h"

#include "platform/ansi_text.h"
#include "trayicons/model/tray_icon_state.h"

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::u16string WideTooltip(const TrayIconState& state, const TrayIconRunState& run) {
    // The wide form is empty only where the ANSI form is, unless the record
    // came from the state file, which keeps the ANSI form alone.
    if (!run.wideTips.empty() || state.tips.empty()) return run.wideTips;
    return WidenAnsiText(state.tips);
}

std::u16string CutWideText(const std::u16string& text, size_t maxUnits) {
    if (text.size() <= maxUnits) return text;
    size_t end = maxUnits;
    if (end > 0 && IsHighSurrogate(text[end - 1])) --end;
    return text.substr(0, end);
}
