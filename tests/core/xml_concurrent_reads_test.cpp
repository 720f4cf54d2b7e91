// Const calls change nothing, not even the edit gap: after a run of edits,
// four threads read one document at once (its text, every element's name,
// text and record, a walk of the tree) and each finds what a fresh parse of
// the same text gives. Built with ThreadSanitizer (tests/CMakeLists.txt),
// which reports a write that any of those calls would still make.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/core/xml_document_access.h"
#include "tests/core/xml_test_support.h"
#include "xml/xml_document.h"

namespace {

struct Reading {
    std::string text;
    std::vector<std::string> records;  // SnapshotInDocumentOrder
    std::vector<std::string> namesAndTexts;
    std::string currentText;
};

Reading Read(const CXmlDocument& doc) {
    return {doc.Text(), xmltest::SnapshotInDocumentOrder(doc), xmltest::NamesAndTextsInDocumentOrder(doc),
            doc.GetElementText()};
}

TEST(ConcurrentReads, FourThreadsReadWhatAFreshParseGives) {
    std::string text = "<root>";
    for (int i = 0; i < 40; ++i)
        text += "<item n='" + std::to_string(i) + "'><name>item " + std::to_string(i) +
                "</name><tip>a &amp; b</tip><empty/></item>";
    text += "</root>";
    CXmlDocument doc(text.c_str());
    ASSERT_TRUE(doc.FindElement("root"));
    doc.EnterElement();

    // Edits here and there: appended and inserted elements, attributes set
    // before and behind earlier edits. The last one leaves the gap inside a
    // start tag, so names are read across it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(doc.FindElement("item"));
        ASSERT_TRUE(doc.AddElement("added", "text <&>", i % 2 ? InsertAsChild : InsertBefore));
    }
    for (ElementId id = doc.ElementCount(); id > 0; id -= 7) ASSERT_TRUE(doc.SetAttribute(id, "k", "value"));
    ASSERT_TRUE(doc.SetAttribute(12, "n", "long value written last"));
    doc.Rewind();
    ASSERT_TRUE(doc.FindElement("root"));
    doc.EnterElement();
    ASSERT_TRUE(doc.FindElement("added"));

    const std::string edited = doc.Text();
    CXmlDocument fresh(edited.c_str());
    ASSERT_TRUE(fresh.FindElement("root"));
    fresh.EnterElement();
    ASSERT_TRUE(fresh.FindElement("added"));
    const Reading expected = Read(fresh);
    ASSERT_EQ(expected.currentText, "text <&>");

    const CXmlDocument& shared = doc;
    std::vector<Reading> readings(4);
    std::vector<std::thread> threads;
    for (Reading& reading : readings)
        threads.emplace_back([&shared, &reading] {
            for (int round = 0; round < 5; ++round) reading = Read(shared);
        });
    for (std::thread& thread : threads) thread.join();

    for (const Reading& reading : readings) {
        EXPECT_EQ(reading.text, expected.text);
        EXPECT_EQ(reading.records, expected.records);
        EXPECT_EQ(reading.namesAndTexts, expected.namesAndTexts);
        EXPECT_EQ(reading.currentText, expected.currentText);
    }
}

}  // namespace
