#include "trayicons/list/list_text.h"

#include <type_traits>

#include "platform/text_services.h"
#include "platform/ansi_text.h"
#include "trayicons/model/program_path.h"

#include <vector>

namespace {

bool IsControl(unsigned unit) { return unit < 0x20 || unit == 0x7F; }

// One line of `text`, whose characters take `length(pos)` code units each.
template <typename Char, typename Length>
std::basic_string<Char> OneLine(const std::basic_string<Char>& text, Length length) {
    using Unit = std::make_unsigned_t<Char>;
    size_t first = 0;
    // A trail byte is never taken for a control character.
    while (first < text.size() && !IsControl(Unit(text[first]))) first += length(first);
    if (first == text.size()) return text;   // the usual case: nothing to change

    std::basic_string<Char> line = text.substr(0, first);
    for (size_t pos = first; pos < text.size();) {
        const Unit unit = Unit(text[pos]);
        const size_t units = length(pos);
        if (units > 1) {
            line.append(text, pos, units);
            pos += units;
            continue;
        }
        if (unit == '\r' && pos + 1 < text.size() && text[pos + 1] == Char('\n')) {
            line += Char(' ');
            pos += 2;
            continue;
        }
        if (unit == '\r' || unit == '\n' || unit == '\t') {
            line += Char(' ');
        } else if (!IsControl(unit)) {
            line += Char(unit);
        }
        ++pos;
    }
    return line;
}

}  // namespace

std::u16string PathText(const TrayIconState& state, const TrayIconRunState& run) {
    return run.widePath.empty() ? WidenAnsiText(state.path) : run.widePath;
}

bool PathLacksShortForm(const TrayIconState& state) { return !PathNamesOneProgram(state.path); }

std::string IdentityText(const void* slot) {
    return std::to_string(static_cast<long long>(reinterpret_cast<intptr_t>(slot)));
}

std::string OneLineText(const std::string& text) {
    return OneLine(text, [&](size_t pos) -> size_t {
        return textsvc::IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
    });
}

std::u16string OneLineText(const std::u16string& text) {
    // Surrogates lie far above the control characters: each unit stands alone.
    return OneLine(text, [](size_t) -> size_t { return 1; });
}

std::string ElidePathMiddle(const std::string& path, int room, const std::function<int(const std::string&)>& width) {
    if (width(path) <= room) return path;
    const size_t slash = LastPathSeparator(path);
    if (slash == std::string::npos || slash == 0) return path;   // no folders to leave out
    const std::string tail = "...\\" + path.substr(slash + 1);
    // Where whole characters of the folder part end: every place a cut may go.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < slash;) {
        i += textsvc::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < slash ? 2 : 1;
        cuts.push_back(i);
    }
    // The longest start that still fits; the width grows with the start.
    size_t low = 0, high = cuts.size();   // cuts[0..low) fit, found by halving
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (width(path.substr(0, cuts[middle]) + tail) <= room) low = middle + 1;
        else high = middle;
    }
    return low == 0 ? tail : path.substr(0, cuts[low - 1]) + tail;
}
