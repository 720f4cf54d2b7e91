#include "startup/command_line.h"

#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ASCII case folding is enough: every switch name is ASCII.
bool SameSwitch(const std::string& word, const char* name) {
    size_t i = 0;
    for (; i < word.size() && name[i]; ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != name[i]) return false;
    }
    return i == word.size() && !name[i];
}

struct Word {
    std::string text;
    bool quoted;   // had a quote anywhere: "/tray" in quotes is still a word
};

std::vector<Word> Words(const std::string& commandLine) {
    std::vector<Word> words;
    size_t at = 0;
    while (at < commandLine.size()) {
        while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
        if (at == commandLine.size()) break;
        Word word{std::string(), false};
        bool inQuotes = false;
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

}  // namespace

ParsedCommandLine ParseCommandLine(const std::string& commandLine) {
    ParsedCommandLine parsed;
    const std::vector<Word> words = Words(commandLine);
    bool folderGiven = false;
    // Word 0 is the program's own path.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i].text;
        if (SameSwitch(word, TraySwitch)) {
            parsed.options.tray = true;
            continue;
        }
        if (!SameSwitch(word, StateDirSwitch)) {
            parsed.problem = CommandLineProblem::UnknownSwitch;
            parsed.culprit = word;
            return parsed;
        }
        if (folderGiven) {
            parsed.problem = CommandLineProblem::RepeatedFolder;
            parsed.culprit = word;
            return parsed;
        }
        // An unquoted word that starts with a slash is the next switch, not
        // a folder: `/statedir /tray` forgot the folder.
        const bool folderFollows = i + 1 < words.size() && !words[i + 1].text.empty() &&
                                   (words[i + 1].quoted || words[i + 1].text[0] != '/');
        if (!folderFollows) {
            parsed.problem = CommandLineProblem::MissingFolder;
            parsed.culprit = word;
            return parsed;
        }
        parsed.options.stateFolder = words[++i].text;
        folderGiven = true;
    }
    return parsed;
}
