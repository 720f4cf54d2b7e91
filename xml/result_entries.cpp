// Writing the typed entries. Each is written as LogResult writes a new entry
// behind the entries of an engine's own log: "<name", the text attribute
// unless the text ends inside a character (SetAttribute refuses such a
// value), the number attribute, "offset2", "/>".
#include "xml/result_entries.h"

#include "xml/ansi_characters.h"
#include "xml/xml_document.h"

namespace resultlog {

namespace {

struct Shape {
    const char* name;
    const char* textName;    // null: the entry has no text
    const char* numberName;  // null: no number
};

// The names are chosen by problem alone, so an issue whose text goes with a null textName loses
// that text in the log.
Shape ShapeOf(ParseProblem problem) {
    switch (problem) {
        case ParseProblem::LoneEndTag: return {"lone_end_tag", "tagname", "offset"};
        case ParseProblem::EndTagTooLong: return {"end_tag_too_long", nullptr, "offset"};
        case ParseProblem::UnendedStartTag: return {"unended_start_tag", "tagname", "offset"};
        case ParseProblem::StartTagTooLong: return {"start_tag_too_long", nullptr, "offset"};
        case ParseProblem::NestingTooDeep: return {"nesting_too_deep", nullptr, "offset"};
        case ParseProblem::CommentTagSyntax: return {"comment_tag_syntax", nullptr, "offset"};
        case ParseProblem::DoctypeTagSyntax: return {"doctype_tag_syntax", nullptr, "offset"};
        case ParseProblem::CDataSectionSyntax: return {"cdata_section_syntax", nullptr, "offset"};
        case ParseProblem::ExclamationTagSyntax: return {"exclamation_tag_syntax", nullptr, "offset"};
        case ParseProblem::FirstTagSyntax: return {"first_tag_syntax", nullptr, "offset"};
        case ParseProblem::UnterminatedTagSyntax: return {"unterminated_tag_syntax", "type", "offset"};
        case ParseProblem::DocumentTooLarge: return {"document_too_large", nullptr, "offset"};
        case ParseProblem::RootHasSibling: return {"root_has_sibling", nullptr, "offset"};
        case ParseProblem::NoRootElement: return {"no_root_element", nullptr, "offset"};
        case ParseProblem::None: break;
    }
    // None, or a value outside the enum, gets a null name, and Write then adds nothing at all.
    return {nullptr, nullptr, nullptr};
}

Shape ShapeOf(FileEvent event) {
    switch (event) {
        case FileEvent::FileError: return {"file_error", "msg", "n"};
        case FileEvent::ByteOrderMark: return {"bom", nullptr, nullptr};
        case FileEvent::Read: return {"read", "encoding", "length"};
        case FileEvent::NullsRemoved: return {"nulls_removed", nullptr, "count"};
        case FileEvent::EndianSwap: return {"endian_swap", nullptr, nullptr};
        case FileEvent::ConvertedTo: return {"converted_to", "encoding", "length"};
        case FileEvent::ConversionLoss: return {"conversion_loss", nullptr, nullptr};
        case FileEvent::Utf8Detection: return {"utf8_detection", nullptr, nullptr};
    }
    return {nullptr, nullptr, nullptr};
}

// The value goes between double quotes as it stands, so the caller must have escaped any quote in
// it.
void AppendAttribute(std::string& log, const char* name, const std::string& value) {
    log += ' ';
    log += name;
    log += "=\"";
    log += value;
    log += '"';
}

void Write(std::string& log, const Shape& shape, const std::string& text, bool hasNumber, int32_t number,
           int32_t number2) {
    // The limit is tested only before an entry, never against its length: a log of 999 bytes still
    // takes a whole entry and ends up longer than Limit, while one of 1000 takes none.
    if (log.size() >= Limit || !shape.name) return;
    log += '<';
    log += shape.name;
    // Text that fails this test costs only its attribute; the number attributes and the closing
    // are still written, so the entry stays well formed.
    if (shape.textName && !ansichars::EndsInsideCharacter(text.c_str()))
        AppendAttribute(log, shape.textName, EscapeText(text.c_str(), EscapeQuotes));
    if (shape.numberName && hasNumber) AppendAttribute(log, shape.numberName, std::to_string(number));
    if (number2 != -1) AppendAttribute(log, "offset2", std::to_string(number2));
    log += "/>";
}

}  // namespace

// Offset 0 is a real position and is written; only -1 drops the attribute. A LoneEndTag issue with
// offset 5, offset2 -1 and text b becomes <lone_end_tag tagname="b" offset="5"/>.
void Append(std::string& log, const ParseIssue& issue) {
    Write(log, ShapeOf(issue.problem), issue.text, issue.offset != -1, issue.offset, issue.offset2);
}

// A file entry's number has no value meaning none: where the shape names a number, even 0 or -1 is
// written. The fixed -1 keeps offset2 out.
void Append(std::string& log, const FileEntry& entry) {
    Write(log, ShapeOf(entry.event), entry.text, true, entry.number, -1);
}

std::string Text(const FileReport& report) {
    std::string log;
    for (const FileEntry& entry : report) Append(log, entry);
    return log;
}

// The limit applies here entry by entry, unlike in AppendTo, where a group is finished once begun.
std::string Text(const ParseIssues& issues) {
    std::string log;
    for (const ParseIssue& issue : issues) Append(log, issue);
    return log;
}

void ParseReport::Add(ParseIssue issue) {
    if (!HasRoom()) return;
    // The start is recorded before the issue is stored, while size() is still the index that issue
    // will get.
    groupStarts_.push_back(issues_.size());
    issues_.push_back(std::move(issue));
}

void ParseReport::AddGroup(const ParseIssues& issues) {
    // An empty list must not open a group: it would use up one of the MostEntries places (1000 / 6
    // + 1 = 167) and write nothing.
    if (!HasRoom() || issues.empty()) return;
    groupStarts_.push_back(issues_.size());
    issues_.insert(issues_.end(), issues.begin(), issues.end());
}

void ParseReport::AppendTo(std::string& log) const {
    // The log's size is tested between groups only, so a log of 990 bytes takes a group of 300,
    // reaches 1290 and stops there.
    for (size_t g = 0; g < groupStarts_.size() && log.size() < Limit; ++g) {
        const size_t end = g + 1 < groupStarts_.size() ? groupStarts_[g + 1] : issues_.size();
        std::string group;  // limited as a log of its own
        // Append sees only the group's own bytes, so how full the log already is cannot cut a
        // group short; a group that itself reaches Limit gets no further entries.
        for (size_t i = groupStarts_[g]; i < end; ++i) Append(group, issues_[i]);
        log += group;
    }
}

}  // namespace resultlog
