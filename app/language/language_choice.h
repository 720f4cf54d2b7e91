// Which language the program's texts are in. The user's choice in the system
// menu is kept per user as the value "Language" of HKCU\Software\TestQuillmere:
// the tag a language file gives itself (IDS_LANGUAGE_TAG: "zh-CN", "en").
// Without it the program follows the Windows display language where it has
// texts in that language, else it speaks English.
#pragma once

#include <windows.h>

#include <string>

// The language to show texts in now, from the setting and the display language.
LANGID ChosenLanguage();
// The tag the user chose; "" for the system's choice.
std::wstring StoredLanguageTag();
// Keeps `tag` as the user's choice; "" goes back to the system's. True when kept.
bool StoreLanguageTag(const std::wstring& tag);
// The language whose file gives itself `tag`; 0 when none does.
LANGID LanguageOfTag(const std::wstring& tag);
