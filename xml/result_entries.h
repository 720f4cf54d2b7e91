// The result log's entries as typed values, and the one place where they
// become text: an entry is written as an empty-element tag named for what
// happened, with attributes for its text and numbers, exactly as LogResult
// would add it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "encoding/file_report.h"

enum class ParseProblem : uint8_t {
    None,
    LoneEndTag,             // text: the end tag's name
    EndTagTooLong,
    UnendedStartTag,        // text: the element's name; offset2: where the parse closed it
    StartTagTooLong,
    NestingTooDeep,
    CommentTagSyntax,
    DoctypeTagSyntax,
    CDataSectionSyntax,
    ExclamationTagSyntax,
    FirstTagSyntax,
    UnterminatedTagSyntax,  // text: the construct the text ended in ("start_tag", "comment"...)
    DocumentTooLarge,
    RootHasSibling,
    NoRootElement,
};

struct ParseIssue {
    ParseIssue() = default;
    ParseIssue(ParseProblem problem_, int32_t offset_ = -1, int32_t offset2_ = -1, std::string text_ = {})
        : problem(problem_), offset(offset_), offset2(offset2_), text(std::move(text_)) {}

    ParseProblem problem = ParseProblem::None;
    int32_t offset = -1;   // where the markup starts; -1: none
    int32_t offset2 = -1;  // -1: none
    std::string text;
};

using ParseIssues = std::vector<ParseIssue>;

namespace resultlog {

// A log of this many bytes or more receives no further entry.
constexpr size_t Limit = 1000;
// No entry is shorter than "<bom/>", so no more than this many fit behind any log.
constexpr size_t MostEntries = Limit / 6 + 1;

// Appends the entry unless the log has reached the limit.
void Append(std::string& log, const ParseIssue& issue);
void Append(std::string& log, const FileEntry& entry);

// The entries as a log of their own.
std::string Text(const FileReport& report);
std::string Text(const ParseIssues& issues);

// The issues of one parse, in order. Those of one markup node form a group
// that a log takes whole while it is below the limit, however long the
// group's own text; any other issue is a group of its own.
class ParseReport {
public:
    // Room for another group: no more than MostEntries can reach a log.
    bool HasRoom() const { return groupStarts_.size() < MostEntries; }
    void Add(ParseIssue issue);
    void AddGroup(const ParseIssues& issues);
    void AppendTo(std::string& log) const;

private:
    ParseIssues issues_;
    std::vector<size_t> groupStarts_;  // index of each group's first issue
};

}  // namespace resultlog
