// Generated documents: the tree invariants after every parse of well-formed,
// mutated and truncated texts, and the editing oracle — after any sequence of
// AddElement and SetAttribute calls the index equals, record for record, the
// index a fresh parse of the edited text builds. Fixed seeds keep runs equal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_services.h"
#include "tests/core/guarded_page.h"
#include "tests/core/reference_element_reader.h"
#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/ansi_characters.h"
#include "xml/markup_scanner.h"
#include "xml/scan_stops.h"
#include "xml/xml_document.h"

namespace {

using xmltest::Internals;

using xmltest::CheckInvariants;
using xmltest::SnapshotInDocumentOrder;

// A small deterministic generator (the same numbers on every platform).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t Next(uint32_t bound) {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t((state_ >> 33) % bound);
    }
    bool Chance(uint32_t percent) { return Next(100) < percent; }
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) { return items[Next(N)]; }

private:
    uint64_t state_;
};

const char* const Names[] = {"a", "b", "item", "x:y", "Ab", "r_1", "\xD6\xD0n", "TrayIconState"};
const char* const AttributeNames[] = {"k", "id", "x", "name", "k2"};
const char* const TextPieces[] = {"text", " ", "\r\n", "&amp;", "&#65;", "a>b", "\xD6\xD0", "]]", "\"q\"", "'", "\t"};
const char* const OtherNodes[] = {"<!--c-->", "<?pi x?>", "<![CDATA[<x>&]]>", "<!-- > -->", "<?p a='>'?>"};
const char* const Values[] = {"v", "", "a b", "x>y", "&lt;", "\xD6\xD0", "1/2", "say \"hi\"", "it's"};

class DocumentGenerator {
public:
    explicit DocumentGenerator(Random& random) : random_(random) {}

    std::string Document() {
        std::string text;
        if (random_.Chance(40)) text += "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n";
        if (random_.Chance(20)) text += "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r a CDATA \"x>\">]>";
        if (random_.Chance(30)) text += random_.Pick(OtherNodes);
        Element(text, 0);
        if (random_.Chance(30)) text += "\r\n";
        return text;
    }

private:
    void Attributes(std::string& text) {
        const uint32_t count = random_.Next(3);
        for (uint32_t i = 0; i < count; ++i) {
            text += random_.Chance(80) ? " " : "\r\n  ";
            text += random_.Pick(AttributeNames);
            switch (random_.Next(4)) {
                case 0: text += "=\"" + std::string(random_.Chance(50) ? "v>w" : "1") + "\""; break;
                case 1: text += "='" + std::string(random_.Chance(50) ? "q\"r" : "") + "'"; break;
                case 2: text += " = \"s\""; break;
                default: text += "=u "; break;  // "u/>" would be a value, not an empty tag
            }
        }
    }

    void Element(std::string& text, int depth) {
        const std::string name = random_.Pick(Names);
        text += "<" + name;
        Attributes(text);
        const uint32_t form = random_.Next(depth >= 5 ? 2 : 4);
        if (form == 0) {
            text += random_.Chance(50) ? "/>" : " />";
            return;
        }
        text += ">";
        if (form == 1) {
            text += "</" + name + ">";
            return;
        }
        const uint32_t parts = random_.Next(6);
        for (uint32_t i = 0; i < parts; ++i) {
            const uint32_t kind = random_.Next(10);
            if (kind < 4)
                Element(text, depth + 1);
            else if (kind < 8)
                text += random_.Pick(TextPieces);
            else
                text += random_.Pick(OtherNodes);
        }
        text += "</" + name + (random_.Chance(20) ? " >" : ">");
    }

    Random& random_;
};

const char* const MutationPieces[] = {"<", ">", "/", "\"", "'", "=", "<!", "<!-", "<![", "<?", "</", "]]>",
                                      "-->", "?>", "<a>", "</a>", "<b/>", "\xD6", "\xD6\xD0", "<!D", " ", "&"};

std::string Mutate(Random& random, std::string text) {
    const uint32_t steps = 1 + random.Next(4);
    for (uint32_t i = 0; i < steps && !text.empty(); ++i) {
        const size_t at = random.Next(uint32_t(text.size()));
        switch (random.Next(4)) {
            case 0: text.erase(at, 1 + random.Next(6)); break;
            case 1: text.insert(at, random.Pick(MutationPieces)); break;
            case 2: text.resize(at); break;
            default: text.insert(at, text.substr(random.Next(uint32_t(text.size())), random.Next(12))); break;
        }
    }
    return text;
}

// Runs the body under the ANSI code page in effect: the test program is
// registered once per code page (tests/CMakeLists.txt), so every code page
// is covered once.
template <typename Body>
void UnderTheAnsiCodePage(Body body) {
    const unsigned codePage = textsvc::AnsiCodePage();
    SCOPED_TRACE("code page " + std::to_string(codePage));
    body(codePage);
}

TEST(GeneratedDocuments, ParseKeepsTheTreeInvariants) {
    UnderTheAnsiCodePage([](unsigned codePage) {
        Random random(7 + codePage);
        DocumentGenerator generator(random);
        for (int i = 0; i < 500; ++i) {
            const std::string text = generator.Document();
            CXmlDocument doc(text.c_str());
            ASSERT_TRUE(doc.IsWellFormed()) << text << "\n" << doc.ResultLog();
            ASSERT_EQ(CheckInvariants(doc), "") << text;
        }
    });
}

// The element records a reading written from the markup rules alone gives
// (reference_element_reader.h), in the parse's own format, for comparison
// with the parse's records.
std::vector<std::string> ReferenceRecords(const std::string& text, DocumentFlags flags) {
    const refreader::CodePageCharacters characters(textsvc::AnsiCodePage());
    const std::vector<refreader::Element> elements =
        refreader::ReadElements(text.c_str(), characters, (flags & IgnoreNameCase) != 0);
    std::vector<std::string> lines;
    for (size_t id = 1; id < elements.size(); ++id) {
        const refreader::Element& e = elements[id];
        const uint32_t marks =
            (e.firstChild ? ElementRecord::FirstChild : 0) | (e.unended ? ElementRecord::Unended : 0);
        char line[200];
        std::snprintf(line, sizeof line, "%zu: start=%d length=%d stl=%d etl=%d level=%d marks=0x%x parent=%d first=%d next=%d prev=%d",
                      id, e.start, e.length, e.startTagLength, e.endTagLength, e.level, marks, e.parent, e.first,
                      e.next, e.prev);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ParsedRecords(const CXmlDocument& doc) {
    std::vector<std::string> lines;
    for (ElementId id = 1; id < Internals(doc).nextFreeId; ++id) lines.push_back(xmltest::DescribeRecord(doc, id));
    return lines;
}

TEST(GeneratedDocuments, RepairCascadesMatchOneRepairAtATime) {
    const char* const texts[] = {
        "<r><a><b><c/><d><e/></d>x<f></r>",
        "<r><a><b><c><d></b><g/></a><h><i></r><j><k>",
        "<a><a><a><a/><a><a></a></a>",
        "<x><y><z></y></x>tail<q><w><e/><r><t/>",
        "<s><p><p><p><p><q/></p><p>",
    };
    for (const char* text : texts) {
        CXmlDocument doc(text);
        EXPECT_EQ(CheckInvariants(doc), "") << text;
        EXPECT_EQ(ParsedRecords(doc), ReferenceRecords(text, 0)) << text;
    }
    std::string deep = "<top>";
    for (int i = 0; i < 300; ++i) deep += i % 3 ? "<a><b/>t" : "<c>";
    deep += "</top><z>";
    for (int i = 0; i < 300; ++i) deep += "<y><v/>";
    CXmlDocument doc(deep.c_str());
    EXPECT_EQ(CheckInvariants(doc), "");
    EXPECT_EQ(ParsedRecords(doc), ReferenceRecords(deep, 0));
}

// Character data and comment bodies are passed many bytes at a time: runs
// of every length from every alignment, made of one- and two-byte characters
// and of lead bytes that take the next '<' or '>' into their character, must
// read exactly as the node-by-node reading does.
TEST(GeneratedDocuments, RunsOfEveryLengthAndAlignment) {
    const char* const fillers[] = {"x", "\xD6\xD0", "\x80", "\xD6", " \n"};
    UnderTheAnsiCodePage([&](unsigned) {
        for (const char* filler : fillers) {
            for (int shift = 0; shift < 17; ++shift) {
                for (int count = 0; count < 40; ++count) {
                    std::string run;
                    for (int i = 0; i < count; ++i) run += filler;
                    const std::string pad(size_t(shift), ' ');
                    for (const std::string& text : {pad + "<r>" + run + "<a/>" + run + "</r>" + run,
                                                    pad + "<r><!--" + run + "-->" + run + "<![CDATA[" + run +
                                                        "]]><?p " + run + "?></r>"}) {
                        CXmlDocument doc(text.c_str());
                        ASSERT_EQ(ParsedRecords(doc), ReferenceRecords(text, 0)) << text;
                        ASSERT_EQ(CheckInvariants(doc), "") << text;
                    }
                }
            }
        }
    });
}

// The same searches over a text whose padding ends at a page that cannot be
// read: no block may reach past the padding, whatever the alignment of the
// run.
TEST(GeneratedDocuments, BlockSearchesStayInTheTextsPadding) {
    GuardedPage page;
    ASSERT_TRUE(page.Ready());
    const char* const fillers[] = {"x", "\xD6\xD0", "\x80"};
    UnderTheAnsiCodePage([&](unsigned) {
        const scanstops::StopTable& stops = *scanstops::TableFor(ansichars::LeadByteTable());
        for (const char* filler : fillers) {
            for (int count = 0; count < 40; ++count) {
                std::string run;
                for (int i = 0; i < count; ++i) run += filler;
                char* text = page.End() - scanstops::ReadPadding - run.size() - 1;
                std::memcpy(text, run.c_str(), run.size() + 1);
                const char* end = text + run.size();
                for (const char* at = text; at < end; ++at) {
                    // Each stops at the NUL, or before it at a byte from 0x80
                    // up (a lead byte at the latest), which callers step over.
                    for (const char* stop : {scanstops::SkipToText(stops, at), scanstops::SkipToGreater(stops, at)}) {
                        ASSERT_TRUE(stop >= at && stop <= end) << run;
                        ASSERT_TRUE(stop == end || static_cast<unsigned char>(*stop) >= 0x80) << run;
                        for (const char* passed = at; passed < stop; ++passed)
                            ASSERT_FALSE(stops.leadBytes[static_cast<unsigned char>(*passed)]) << run;
                    }
                }
                std::string tail = "<r><!--" + run + "-->" + run + "</r>";
                text = page.End() - scanstops::ReadPadding - tail.size() - 1;
                std::memcpy(text, tail.c_str(), tail.size() + 1);
                MarkupScanner scanner(text);
                MarkupNode node;
                int nodes = 0;
                while (scanner.ReadNode(node) != NodeEndOfText && nodes < 8) ++nodes;
                ASSERT_EQ(scanner.pos, int32_t(tail.size())) << run;
            }
        }
    });
}

TEST(GeneratedDocuments, MalformedTextsStillGiveAConsistentIndex) {
    UnderTheAnsiCodePage([](unsigned codePage) {
        Random random(11 + codePage);
        DocumentGenerator generator(random);
        for (int i = 0; i < 3000; ++i) {
            const std::string text = Mutate(random, generator.Document());
            CXmlDocument doc(text.c_str());
            ASSERT_EQ(CheckInvariants(doc), "") << text;
            ASSERT_EQ(ParsedRecords(doc), ReferenceRecords(text, 0)) << text;
            // Entries in the log are whole, and the log reads as a document.
            CXmlDocument log(doc.ResultLog().c_str());
            ASSERT_EQ(CheckInvariants(log), "") << doc.ResultLog();
            ASSERT_FALSE(log.Record(0).Has(ElementRecord::IllFormed)) << doc.ResultLog();
        }
    });
}

TEST(GeneratedDocuments, BinaryNoiseParses) {
    Random random(3);
    for (int i = 0; i < 300; ++i) {
        std::string text(random.Next(200), ' ');
        for (char& c : text) c = char(1 + random.Next(255));
        CXmlDocument doc(text.c_str());
        ASSERT_EQ(CheckInvariants(doc), "");
    }
}

// One random edit; returns a description for failure messages. With
// `expectSuccess` every call but the two plain refusals must succeed (on a
// malformed start tag SetAttribute may refuse).
std::string RandomEdit(Random& random, CXmlDocument& doc, bool expectSuccess = true) {
    const int32_t elements = doc.ElementCount();
    if (random.Chance(25) && elements > 0) {
        const ElementId id = ElementId(1 + random.Next(uint32_t(elements)));
        Internals(doc).currentId = id;
        Internals(doc).parentId = doc.Record(id).parent;
        Internals(doc).childId = 0;
        Internals(doc).nodeKind = NodeElement;
        const char* name = random.Pick(AttributeNames);
        const char* value = random.Pick(Values);
        const bool done = doc.SetAttribute(id, name, value);
        if (expectSuccess) {
            EXPECT_TRUE(done);
        }
        return "SetAttribute(" + std::to_string(id) + ", " + name + ", " + value + ")";
    }
    // A navigation position: beside an element, inside one (with or without
    // a child position), or before the first element of a level.
    Internals(doc).childId = 0;
    Internals(doc).nodeKind = NodeElement;
    const uint32_t where = elements > 0 ? random.Next(4) : 3;
    if (where <= 1) {
        const ElementId id = ElementId(1 + random.Next(uint32_t(elements)));
        Internals(doc).currentId = id;
        Internals(doc).parentId = doc.Record(id).parent;
        if (where == 1 && doc.Record(id).firstChild != 0) {
            ElementId child = doc.Record(id).firstChild;
            for (uint32_t n = random.Next(4); n > 0 && doc.Record(child).nextSibling; --n)
                child = doc.Record(child).nextSibling;
            Internals(doc).childId = child;
        }
    } else if (where == 2) {
        Internals(doc).parentId = ElementId(1 + random.Next(uint32_t(elements)));
        Internals(doc).currentId = 0;
        Internals(doc).nodeKind = 0;
    } else {
        Internals(doc).parentId = 0;
        Internals(doc).currentId = 0;
        Internals(doc).nodeKind = 0;
    }
    static const uint32_t FlagBits[] = {InsertCData,          InsertCompact,  InsertSpaceBeforeSlash,
                                        EscapeKeepReferences, InsertStartTagOnly, EscapeQuotes,
                                        InsertBefore,         InsertAsChild};
    uint32_t flags = 0;
    for (uint32_t bit : FlagBits)
        if (random.Chance(bit == InsertStartTagOnly ? 10 : 35)) flags |= bit;
    const char* const contents[] = {nullptr, "", "x", "1<2 & 3>2", "a]]>b", "&amp; &bogus \"q\"", "\xD6\xD0"};
    const char* content = contents[random.Next(7)];
    // A start tag written alone reads back as unended only while no end tag
    // behind it carries its name (else a parse pairs them): give each a name
    // of its own.
    static int openCount = 0;
    const std::string name =
        (flags & InsertStartTagOnly) ? "open" + std::to_string(++openCount) : std::string(random.Pick(Names));
    const bool refused = ((flags & InsertAsChild) && Internals(doc).currentId == 0) ||
                         ((flags & InsertStartTagOnly) && content && *content);
    const bool added = doc.AddElement(name.c_str(), content, flags);
    if (expectSuccess) {
        EXPECT_EQ(added, !refused);
    }
    char hexFlags[16];
    std::snprintf(hexFlags, sizeof hexFlags, "0x%X", flags);
    return "AddElement(" + name + ", " + (content ? content : "null") + ", " + hexFlags + ") at parent " + std::to_string(Internals(doc).parentId) + " current " +
           std::to_string(Internals(doc).currentId) + " child " + std::to_string(Internals(doc).childId);
}

TEST(GeneratedDocuments, EditsKeepTheIndexEqualToAFreshParse) {
    UnderTheAnsiCodePage([](unsigned codePage) {
        Random random(29 + codePage);
        DocumentGenerator generator(random);
        for (int i = 0; i < 400; ++i) {
            CXmlDocument doc;
            if (i % 10 != 0) {  // every tenth starts from an empty document
                ASSERT_TRUE(doc.SetDocumentText(generator.Document().c_str()));
            }
            std::string history;
            for (int edit = 0; edit < 30; ++edit) {
                history += RandomEdit(random, doc) + "\n";
                // Mostly a copy, which leaves the text's edit gap where the
                // edit put it; now and then the text itself, which closes it.
                const std::string text = random.Chance(25) ? doc.Text() : Internals(doc).text.Copy();
                ASSERT_EQ(CheckInvariants(doc), "") << history << text;
                CXmlDocument fresh(text.c_str());
                ASSERT_EQ(SnapshotInDocumentOrder(doc), SnapshotInDocumentOrder(fresh)) << history << text;
                ASSERT_EQ(Internals(doc).nextFreeId, Internals(fresh).nextFreeId);
            }
        }
    });
}

// On malformed documents an edit cannot promise what a new parse would
// read, but the index it leaves must still hold together.
TEST(GeneratedDocuments, EditsOnMalformedDocumentsKeepTheInvariants) {
    UnderTheAnsiCodePage([](unsigned codePage) {
        Random random(41 + codePage);
        DocumentGenerator generator(random);
        for (int i = 0; i < 300; ++i) {
            CXmlDocument doc(Mutate(random, generator.Document()).c_str());
            std::string history;
            for (int edit = 0; edit < 10; ++edit) {
                history += RandomEdit(random, doc, false) + "\n";
                ASSERT_EQ(CheckInvariants(doc), "") << history << doc.Text();
            }
        }
    });
}

}  // namespace
