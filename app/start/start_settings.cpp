/*
 * Turns the process's command line into the settings of this run, or into a message saying why it
 * cannot start. The text is parsed first, then one state folder is chosen, checked on disk in
 * UTF-16 and only then narrowed to ANSI for the settings. The helpers convert between encodings
 * and make paths absolute; they signal failure with an empty string, which the reader turns into a
 * message or an empty field.
 */
#include "app/start/start_settings.h"

#include "app/start/installed_copy.h"
#include "platform/running_program_path.h"
#include "platform/ui_text.h"
#include "resources/resource.h"
#include "startup/command_line.h"
#include "trayicons/model/tray_icon_state.h"

#include <windows.h>


namespace {

// `wide` in `codePage`; `lossy`, when given, is set when a character had no
// equivalent there (never for UTF-8).
std::string Narrow(const std::wstring& wide, UINT codePage, bool* lossy = nullptr) {
    // WideCharToMultiByte fails for UTF-8 if given this flag or a used-default pointer. For other
    // code pages the flag stops a lookalike letter from being substituted unreported, which would
    // make the path name another file.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr, used);
    std::string text(size_t(size), '\0');
    if (size > 0) WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), &text[0], size, nullptr, nullptr);
    // A failed conversion also gives size 0, so that counts as lossy unless the input was empty.
    if (lossy) *lossy = usedDefault || (size == 0 && !wide.empty());
    return text;
}

std::wstring Wide(const std::string& text, UINT codePage) {
    const int size = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    if (size > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], size);
    return wide;
}

// A path the ANSI file calls can open: the path itself, else its short form
// (which the system makes of ASCII where it keeps short names). Empty when
// neither can be written in the ANSI code page.
std::string AnsiPath(const std::wstring& path) {
    bool lossy = false;
    std::string ansi = Narrow(path, CP_ACP, &lossy);
    if (!lossy) return ansi;
    // The measuring call counts the closing null and the second call does not: C:\ABC gives 7,
    // then 6, and the resize drops the null.
    const DWORD size = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (size == 0) return std::string();
    std::wstring shortPath(size, L'\0');
    shortPath.resize(GetShortPathNameW(path.c_str(), &shortPath[0], size));
    // Checked again, because a volume without short names can hand back the long name with the
    // same characters.
    ansi = Narrow(shortPath, CP_ACP, &lossy);
    return shortPath.empty() || lossy ? std::string() : ansi;
}

// A relative path is resolved against the working directory of this moment, so the result stays
// right if that directory changes later.
std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::wstring();
    std::wstring full(size, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), size, &full[0], nullptr));
    // "C:\dir\" names the folder "C:\dir"; a root keeps its backslash.
    while (full.size() > 3 && full.back() == L'\\') full.pop_back();
    return full;
}


// The user reads the culprit whole, as it was typed.
std::wstring ForMessage(const std::string& utf8) { return Wide(utf8, CP_UTF8); }

std::wstring Problem(const std::wstring& what) {
    return ui::Format(IDS_COMMAND_LINE_HELP, {what, ui::Text(IDS_SWITCHES)});
}

std::wstring Problem(UINT id, const std::string& culprit) { return Problem(ui::Format(id, {ForMessage(culprit)})); }

}  // namespace

// The settings are filled step by step: a refused folder returns false with the command and
// program already set.
bool ReadStartSettings(StartSettings& settings, std::wstring& problem) {
    // Read in UTF-16 and parsed as UTF-8, so that a folder of any name
    // arrives whole; only the paths the program keeps must be ANSI.
    const std::wstring executable = filesys::RunningProgramPath();
    const ParsedCommandLine parsed = ParseCommandLine(Narrow(GetCommandLineW(), CP_UTF8), Narrow(executable, CP_UTF8));
    switch (parsed.problem) {
        case CommandLineProblem::None: break;
        case CommandLineProblem::UnknownSwitch:
            problem = Problem(ui::Format(IDS_UNKNOWN_SWITCH, {ForMessage(parsed.culprit)}));
            return false;
        case CommandLineProblem::MissingFolder:
            problem = Problem(ui::Text(IDS_MISSING_FOLDER));
            return false;
        case CommandLineProblem::RepeatedFolder:
            problem = Problem(ui::Text(IDS_REPEATED_FOLDER));
            return false;
        case CommandLineProblem::MissingProgram:
            problem = Problem(IDS_MISSING_PROGRAM, parsed.culprit);
            return false;
        case CommandLineProblem::CommandConflict:
            problem = Problem(IDS_COMMAND_CONFLICT, parsed.culprit);
            return false;
    }
    settings.command = parsed.options.command;
    // Kept in UTF-8 as parsed, unlike the paths below, which are narrowed to ANSI.
    settings.program = parsed.options.program;
    // Help needs no folder.
    if (settings.command == ScriptCommand::Help) return true;
    const bool folderGiven = !parsed.options.stateFolder.empty();
    // A given folder outranks the marker: an installed copy started with /statedir uses that
    // folder and looks for no earlier state file.
    const bool installed = !folderGiven && IsInstalledCopy(executable);
    const std::wstring working = FullPath(L".");
    const std::wstring folder = folderGiven ? FullPath(Wide(parsed.options.stateFolder, CP_UTF8))
                                : installed ? PerUserStateFolder()
                                            : working;
    // What the messages call the folder; an empty per-user path still needs a name the user can
    // recognise.
    const std::wstring named = folderGiven ? ui::Format(IDS_GIVEN_FOLDER, {ForMessage(parsed.options.stateFolder)})
                               : installed ? (folder.empty() ? std::wstring(L"%APPDATA%\\TestQuillmere") : folder)
                                           : ui::Text(IDS_WORKING_FOLDER);
    // This also catches a per-user folder that could not be created, and a plain file bearing the
    // folder's name.
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        problem = Problem(ui::Format(IDS_NO_SUCH_FOLDER, {named}));
        return false;
    }
    // Comes after the check on disk, since the short form can be had only for a path that exists.
    settings.stateFolder = AnsiPath(folder);
    if (settings.stateFolder.empty()) {
        problem = Problem(ui::Format(IDS_FOLDER_NOT_ANSI, {named}));
        return false;
    }
    settings.tray = parsed.options.tray;
    settings.folderGiven = folderGiven;
    settings.stateFile = settings.stateFolder + (folder.back() == L'\\' ? "" : "\\") + StateFileName;
    // May be empty without stopping the start; only registering the program at log-on needs it.
    settings.executable = AnsiPath(executable);
    if (installed && !working.empty() && !SameFolder(working, folder)) {
        // A working directory with no ANSI form leaves the earlier file unset rather than failing
        // the start.
        const std::string workingAnsi = AnsiPath(working);
        if (!workingAnsi.empty())
            settings.earlierStateFile = workingAnsi + (working.back() == L'\\' ? "" : "\\") + StateFileName;
    }
    return true;
}
