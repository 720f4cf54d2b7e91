// The program's texts: string table entries and dialog templates loaded from
// the executable's resources in one language, chosen at start and when the
// user changes it, whatever the thread's own language is. Texts are UTF-16
// all the way to the screen, so they read the same on any ANSI code page.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace ui {

// The language every text comes in from now on.
void SetTextLanguage(LANGID language);
LANGID TextLanguage();
// The languages whose string table has a block for `id` (each language file
// has its own name, a text every file has), in the resources' order.
std::vector<LANGID> TextLanguages(UINT id);

// String table entry `id` in the chosen language; where that language lacks
// it, in English, then in any language that has it; "" when none has.
std::wstring Text(UINT id);
// The same in `language`, with no fallback.
std::wstring TextIn(UINT id, LANGID language);
// Text(id) with %1 to %9 replaced by `args` in order.
std::wstring Format(UINT id, std::initializer_list<std::wstring> args);

// Dialog template `id` in the chosen language (falling back as Text does),
// for CreateDialogIndirectParamW; null when there is none.
const DLGTEMPLATE* DialogTemplate(UINT id);

// Text in the ANSI code page (paths, tooltips and system texts the records
// and calls give) as UTF-16, for showing.
std::wstring Widen(const std::string& ansi);

}  // namespace ui
