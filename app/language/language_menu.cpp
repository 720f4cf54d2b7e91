/*
 * Builds the language submenu and carries out its commands. A command number encodes an index into
 * ui::TextLanguages, so adding, recognising and running a command all rely on that call giving the
 * same languages in the same order. Running a command stores the tag first and then switches the
 * texts.
 */
#include "app/language/language_menu.h"

#include "app/language/language_choice.h"
#include "platform/ui_text.h"
#include "resources/resource.h"

#include <vector>

namespace {

// System menu commands keep their low 4 bits clear.
constexpr UINT CommandStep = 0x10;

// Index 2 gives IDM_LANGUAGE_FIRST + 0x20; TakeLanguageCommand divides by the step to get the 2
// back.
UINT CommandOf(size_t language) { return IDM_LANGUAGE_FIRST + UINT(language) * CommandStep; }

}  // namespace

void AddLanguageMenu(HMENU systemMenu) {
    HMENU submenu = CreatePopupMenu();
    if (!submenu) return;
    const std::vector<LANGID> languages = ui::TextLanguages(IDS_LANGUAGE_TAG);
    const std::wstring stored = StoredLanguageTag();
    const LANGID chosen = LanguageOfTag(stored);
    AppendMenuW(submenu, MF_STRING, IDM_LANGUAGE_SYSTEM, ui::Text(IDS_MENU_SAME_AS_WINDOWS).c_str());
    AppendMenuW(submenu, MF_SEPARATOR, 0, nullptr);
    // A stored tag that matches no language leaves `chosen` at 0, and the mark stays on this item.
    UINT checked = IDM_LANGUAGE_SYSTEM;
    for (size_t i = 0; i < languages.size(); ++i) {
        // Each language by its own name, so that a reader of it finds it.
        AppendMenuW(submenu, MF_STRING, CommandOf(i), ui::TextIn(IDS_LANGUAGE_NAME, languages[i]).c_str());
        if (chosen && languages[i] == chosen) checked = CommandOf(i);
    }
    CheckMenuRadioItem(submenu, IDM_LANGUAGE_SYSTEM, CommandOf(languages.size()), checked, MF_BYCOMMAND);
    // Once appended, the submenu belongs to the system menu and is destroyed with it.
    AppendMenuW(systemMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), ui::Text(IDS_MENU_LANGUAGE).c_str());
}

bool IsLanguageCommand(UINT command) {
    if (command == IDM_LANGUAGE_SYSTEM) return true;
    // The upper bound is exclusive, which keeps the index TakeLanguageCommand computes inside the
    // list.
    return command >= IDM_LANGUAGE_FIRST && command < CommandOf(ui::TextLanguages(IDS_LANGUAGE_TAG).size()) &&
           (command - IDM_LANGUAGE_FIRST) % CommandStep == 0;
}

bool TakeLanguageCommand(UINT command) {
    if (!IsLanguageCommand(command)) return false;
    std::wstring tag;
    if (command != IDM_LANGUAGE_SYSTEM) {
        const std::vector<LANGID> languages = ui::TextLanguages(IDS_LANGUAGE_TAG);
        tag = ui::TextIn(IDS_LANGUAGE_TAG, languages[(command - IDM_LANGUAGE_FIRST) / CommandStep]);
    }
    // A choice the registry would not keep still holds for this run.
    StoreLanguageTag(tag);
    const LANGID before = ui::TextLanguage();
    // ChosenLanguage reads the setting back, so the tag has to be stored before this call.
    ui::SetTextLanguage(command == IDM_LANGUAGE_SYSTEM ? ChosenLanguage() : LanguageOfTag(tag));
    return ui::TextLanguage() != before;
}
