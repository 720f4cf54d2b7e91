/*
 * Keeps the user's language choice in the per-user registry and turns it into a LANGID the program
 * has texts in. ChosenLanguage tries the stored tag, then a text language related to the display
 * language, then US English. The lookups return 0 for no match, which is what lets each step fall
 * through to the next.
 */
#include "app/language/language_choice.h"

#include "platform/ui_text.h"
#include "resources/resource.h"

#include <vector>

namespace {

const wchar_t* const SettingsKey = L"Software\\TestQuillmere";
const wchar_t* const LanguageValue = L"Language";

// The language the program has texts in whose main language is `language`'s.
LANGID AvailableLike(LANGID language) {
    // Only the primary language is compared: a zh-TW display (0x0404) matches zh-CN texts
    // (0x0804), as both have primary 0x04.
    for (LANGID available : ui::TextLanguages(IDS_LANGUAGE_TAG)) {
        if (PRIMARYLANGID(available) == PRIMARYLANGID(language)) return available;
    }
    return 0;
}

}  // namespace

std::wstring StoredLanguageTag() {
    wchar_t tag[64] = {};
    // The 126 bytes hold 63 characters; a longer value fails the read and counts as no choice.
    DWORD size = sizeof tag - sizeof(wchar_t);   // room for the terminating NUL
    DWORD type = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, LanguageValue, RRF_RT_REG_SZ, &type, tag, &size) != ERROR_SUCCESS)
        return std::wstring();
    return tag;
}

bool StoreLanguageTag(const std::wstring& tag) {
    if (tag.empty()) {
        // A value that was not there is already the wanted state, so it counts as success.
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, SettingsKey, LanguageValue);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the NUL: "en" takes 6.
    const LSTATUS status = RegSetValueExW(key, LanguageValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(tag.c_str()),
                                          DWORD((tag.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

LANGID LanguageOfTag(const std::wstring& tag) {
    if (tag.empty()) return 0;
    for (LANGID language : ui::TextLanguages(IDS_LANGUAGE_TAG)) {
        if (_wcsicmp(ui::TextIn(IDS_LANGUAGE_TAG, language).c_str(), tag.c_str()) == 0) return language;
    }
    return 0;
}

LANGID ChosenLanguage() {
    // A tag no language file gives (one of a later version) counts as none.
    if (const LANGID chosen = LanguageOfTag(StoredLanguageTag())) return chosen;
    if (const LANGID like = AvailableLike(GetUserDefaultUILanguage())) return like;
    return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}
