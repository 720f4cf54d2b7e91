/*
 * Loads strings and dialog templates from the executable's own resources, by numeric id and
 * language. Text tries the chosen language, English and then the languages TextLanguages lists,
 * until EntryOf finds the entry; Format fills in its result. DialogTemplate takes the template
 * FindChosen finds. The chosen language is a plain shared variable, so texts fetched before
 * SetTextLanguage stay as they are.
 */
#include "platform/ui_text.h"

namespace ui {

namespace {

// Set on the window's thread before any text is shown.
LANGID chosenLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID FallbackLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
// RT_STRING and RT_DIALOG as wide names: the build is not a UNICODE one.
const LPCWSTR StringType = MAKEINTRESOURCEW(6);
const LPCWSTR DialogType = MAKEINTRESOURCEW(5);

HRSRC FindIn(LPCWSTR type, LPCWSTR name, LANGID language) {
    return FindResourceExW(GetModuleHandleW(nullptr), type, name, language);
}

// The resource in the chosen language, else English, else any.
HRSRC FindChosen(LPCWSTR type, LPCWSTR name) {
    if (HRSRC found = FindIn(type, name, chosenLanguage)) return found;
    if (HRSRC found = FindIn(type, name, FallbackLanguage)) return found;
    // FindResourceW takes the name before the type, the reverse of FindResourceExW.
    return FindResourceW(GetModuleHandleW(nullptr), name, type);
}

// Entry `id` of its string table block: 16 counted UTF-16 strings one after
// the other.
std::wstring EntryOf(HRSRC block, UINT id, bool& present) {
    present = false;
    HGLOBAL loaded = block ? LoadResource(GetModuleHandleW(nullptr), block) : nullptr;
    const auto* units = static_cast<const WCHAR*>(loaded ? LockResource(loaded) : nullptr);
    if (!units) return std::wstring();
    const DWORD size = SizeofResource(GetModuleHandleW(nullptr), block) / sizeof(WCHAR);
    DWORD at = 0;
    // Each string is a length unit followed by that many characters, with no terminator, so entry
    // 8 is reached by eight jumps of 1 + length.
    for (UINT entry = 0; entry < (id & 15) && at < size; ++entry) at += 1 + units[at];
    // A length of 0 marks an id with no text, so an empty entry counts as absent; one reaching
    // past the block is refused too.
    if (at >= size || units[at] == 0 || at + 1 + units[at] > size) return std::wstring();
    present = true;
    return std::wstring(units + at + 1, units[at]);
}

// Blocks are numbered from 1 and hold 16 ids: id 200 is in block 200 / 16 + 1 = 13, as entry 200 &
// 15 = 8.
LPCWSTR BlockOf(UINT id) { return MAKEINTRESOURCEW((id >> 4) + 1); }

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<LANGID>*>(found)->push_back(language);
    return TRUE;
}

}  // namespace

void SetTextLanguage(LANGID language) { chosenLanguage = language; }

LANGID TextLanguage() { return chosenLanguage; }

std::vector<LANGID> TextLanguages(UINT id) {
    std::vector<LANGID> languages;
    EnumResourceLanguagesW(GetModuleHandleW(nullptr), StringType, BlockOf(id), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

std::wstring TextIn(UINT id, LANGID language) {
    bool present = false;
    return EntryOf(FindIn(StringType, BlockOf(id), language), id, present);
}

std::wstring Text(UINT id) {
    bool present = false;
    // FindChosen would not do here: a language can have the block but lack this entry, so the
    // search goes on until the entry itself is found.
    for (LANGID language : {chosenLanguage, FallbackLanguage}) {
        std::wstring text = EntryOf(FindIn(StringType, BlockOf(id), language), id, present);
        if (present) return text;
    }
    // A block another language has; a text not yet in every language file.
    for (LANGID language : TextLanguages(id)) {
        std::wstring text = EntryOf(FindIn(StringType, BlockOf(id), language), id, present);
        if (present) return text;
    }
    return std::wstring();
}

std::wstring Format(UINT id, std::initializer_list<std::wstring> args) {
    const std::wstring pattern = Text(id);
    std::wstring text;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const wchar_t next = at + 1 < pattern.size() ? pattern[at + 1] : L'\0';
        if (pattern[at] == L'%' && next >= L'1' && next <= L'9') {
            const size_t which = size_t(next - L'1');
            // "%1 of %2" with 3 and 7 gives "3 of 7". A number beyond the arguments vanishes, and
            // inserted text is not scanned again, so a %2 inside an argument stays.
            if (which < args.size()) text += *(args.begin() + which);
            ++at;
            continue;
        }
        text += pattern[at];
    }
    return text;
}

const DLGTEMPLATE* DialogTemplate(UINT id) {
    HRSRC found = FindChosen(DialogType, MAKEINTRESOURCEW(id));
    HGLOBAL loaded = found ? LoadResource(GetModuleHandleW(nullptr), found) : nullptr;
    // Points into the loaded module, so the caller must not free it.
    return static_cast<const DLGTEMPLATE*>(loaded ? LockResource(loaded) : nullptr);
}

std::wstring Widen(const std::string& ansi) {
    if (ansi.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &wide[0], size);
    return wide;
}

}  // namespace ui
