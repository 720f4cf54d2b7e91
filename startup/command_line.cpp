/*
 * Splits the command line into words and reads them from left to right into StartOptions.
 * ParseCommandLine starts after the program name, matches each word against the known switches and
 * takes the next word where a switch needs a value. The first problem ends the parse: Refused
 * builds a new result with the problem and the word that caused it, without the options read so
 * far.
 */
#include "startup/command_line.h"

#include "startup/program_name.h"

#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Handed to FindProgramName as its comparison. Characters other than ASCII letters have to match
// exactly.
bool SameAsciiFolded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// ASCII case folding is enough: every switch name is ASCII.
bool SameSwitch(const std::string& word, const char* name) {
    // Only `word` is folded, so `name` has to be in lower case.
    size_t i = 0;
    for (; i < word.size() && name[i]; ++i) {
        if (FoldAscii(word[i]) != name[i]) return false;
    }
    // Both must end together, or a mere prefix would match.
    return i == word.size() && !name[i];
}

struct Word {
    std::string text;
    bool quoted;   // had a quote anywhere: "/tray" in quotes is still a word
};

std::vector<Word> Words(const std::string& commandLine, size_t at) {
    std::vector<Word> words;
    while (at < commandLine.size()) {
        while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
        // Blanks at the end of the line must not add an empty word.
        if (at == commandLine.size()) break;
        Word word{std::string(), false};
        bool inQuotes = false;
        // A quote turns blanks into text or back into separators and is itself dropped; a
        // backslash is an ordinary character. So "C:\My Files\" becomes the one word C:\My Files\,
        // and an unclosed quote runs to the end.
        for (; at < commandLine.size() && (inQuotes || !IsBlank(commandLine[at])); ++at) {
            if (commandLine[at] == '"') {
                inQuotes = !inQuotes;
                word.quoted = true;
            } else {
                word.text += commandLine[at];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// An unquoted word that starts with a slash is the next switch, not a value:
// `/statedir /tray` forgot the folder.
bool ValueFollows(const std::vector<Word>& words, size_t i) {
    // An empty word, even a quoted one, is no value; testing that first also keeps text[0] on a
    // real character.
    return i + 1 < words.size() && !words[i + 1].text.empty() &&
           (words[i + 1].quoted || words[i + 1].text[0] != '/');
}

ScriptCommand CommandOf(const std::string& word) {
    if (SameSwitch(word, ListSwitch)) return ScriptCommand::List;
    if (SameSwitch(word, HideSwitch)) return ScriptCommand::Hide;
    if (SameSwitch(word, ShowSwitch)) return ScriptCommand::Show;
    if (SameSwitch(word, HelpSwitch)) return ScriptCommand::Help;
    return ScriptCommand::None;
}

ParsedCommandLine Refused(CommandLineProblem problem, const std::string& culprit) {
    ParsedCommandLine parsed;
    parsed.problem = problem;
    parsed.culprit = culprit;
    return parsed;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::string& commandLine, const std::string& executable) {
    ParsedCommandLine parsed;
    StartOptions& options = parsed.options;
    const std::vector<Word> words =
        Words(commandLine, FindProgramName(commandLine, executable, SameAsciiFolded).argumentsAt);
    bool folderGiven = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i].text;
        if (SameSwitch(word, TraySwitch)) {
            // A command asks the running copy and ends; it never becomes one.
            if (options.command != ScriptCommand::None) return Refused(CommandLineProblem::CommandConflict, word);
            options.tray = true;
            continue;
        }
        if (const ScriptCommand command = CommandOf(word); command != ScriptCommand::None) {
            // Catches a second command as well as /tray before a command; the check above catches
            // the opposite order. A repeated /tray passes.
            if (options.command != ScriptCommand::None || options.tray)
                return Refused(CommandLineProblem::CommandConflict, word);
            options.command = command;
            if (command != ScriptCommand::Hide && command != ScriptCommand::Show) continue;
            if (!ValueFollows(words, i)) return Refused(CommandLineProblem::MissingProgram, word);
            // Steps over the value, so that the loop does not read it as a switch.
            options.program = words[++i].text;
            continue;
        }
        if (!SameSwitch(word, StateDirSwitch)) return Refused(CommandLineProblem::UnknownSwitch, word);
        // Tested before the value, so a second folder switch is reported as repeated even when its
        // folder is missing.
        if (folderGiven) return Refused(CommandLineProblem::RepeatedFolder, word);
        if (!ValueFollows(words, i)) return Refused(CommandLineProblem::MissingFolder, word);
        options.stateFolder = words[++i].text;
        folderGiven = true;
    }
    return parsed;
}
