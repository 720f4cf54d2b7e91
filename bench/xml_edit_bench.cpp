// Cost of editing a document as it grows: appending elements, inserting
// before the first child, and setting an attribute on every element, at
// 1,000 to 1,000,000 elements; beside pugixml's append_child, prepend_child
// and append_attribute when it is installed (bench/run_peers.sh installs it).
// Prints microseconds per operation; run a Release build.
//
// Setting attributes is timed twice. The first run at each size meets memory
// the process has not used before (sizes ascend, each ten times the last), so
// it also pays for faulting in fresh pages. The repeated runs come after all
// first runs, with freed memory kept in the process; after one untimed run
// of the size, each of three on a new document meets memory the process
// already holds, so they show what the loop itself costs.
//
//   xml_edit_bench [ELEMENTS...]     (default 1000 10000 100000 1000000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "xml/xml_document.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#ifdef QUILLMERE_WITH_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsPer(Clock::time_point since, size_t operations) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count() / double(operations);
}

struct Figures {
    double append = 0, insertBefore = 0, setAttribute = 0, setAttributeRepeated = 0;
};

const int Repeats = 3;

template <typename Run>
double MedianOfRepeats(Run run) {
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) times.push_back(run());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void AppendItems(CXmlDocument& doc, size_t count) {
    doc.FindElement("root");
    for (size_t i = 0; i < count; ++i) doc.AddElement("item", "text", InsertAsChild);
}

// An attribute on every element of `doc`; microseconds per attribute.
double SetAttributes(CXmlDocument& doc) {
    const Clock::time_point start = Clock::now();
    const ElementId last = doc.ElementCount();
    for (ElementId id = 1; id <= last; ++id) doc.SetAttribute(id, "n", "12345");
    return MicrosecondsPer(start, size_t(last));
}

// The engine: a root with `count` children appended one by one, then as
// many inserted before the first child, then an attribute on every element.
Figures Engine(size_t count) {
    Figures f;
    CXmlDocument doc("<root></root>");
    doc.FindElement("root");
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i) doc.AddElement("item", "text", InsertAsChild);
    f.append = MicrosecondsPer(start, count);

    CXmlDocument front("<root></root>");
    front.FindElement("root");
    for (size_t i = 0; i < count; ++i) front.AddElement("item", "text", InsertAsChild);
    front.Rewind();
    front.FindElement("root");
    start = Clock::now();
    for (size_t i = 0; i < count; ++i) front.AddElement("first", "text", InsertAsChild | InsertBefore);
    f.insertBefore = MicrosecondsPer(start, count);

    f.setAttribute = SetAttributes(doc);

    // The edits must have given the document a parse would give.
    CXmlDocument check(doc.Text().c_str());
    if (check.ElementCount() != doc.ElementCount() || !check.IsWellFormed()) {
        std::fprintf(stderr, "the edited document does not parse back\n");
        std::exit(1);
    }
    return f;
}

double EngineSetAttributesAgain(size_t count) {
    CXmlDocument doc("<root></root>");
    AppendItems(doc, count);
    return SetAttributes(doc);
}

#ifdef QUILLMERE_WITH_PUGIXML
double PugixmlSetAttributes(size_t count);

Figures Pugixml(size_t count) {
    Figures f;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i) root.append_child("item").append_child(pugi::node_pcdata).set_value("text");
    f.append = MicrosecondsPer(start, count);

    start = Clock::now();
    for (size_t i = 0; i < count; ++i) root.prepend_child("first").append_child(pugi::node_pcdata).set_value("text");
    f.insertBefore = MicrosecondsPer(start, count);

    f.setAttribute = PugixmlSetAttributes(count);
    return f;
}

// A root with `count` children, then an attribute on each element, timed.
double PugixmlSetAttributes(size_t count) {
    pugi::xml_document doc;
    pugi::xml_node items = doc.append_child("root");
    for (size_t i = 0; i < count; ++i) items.append_child("item").append_child(pugi::node_pcdata).set_value("text");
    const Clock::time_point start = Clock::now();
    size_t elements = 1;
    items.append_attribute("n").set_value("12345");
    for (pugi::xml_node item = items.first_child(); item; item = item.next_sibling(), ++elements)
        item.append_attribute("n").set_value("12345");
    return MicrosecondsPer(start, elements);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(size_t(std::strtoull(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {1000, 10000, 100000, 1000000};

    // First runs, in ascending sizes, with the allocator as a fresh process has it.
    std::vector<Figures> ours, peers;
    for (size_t count : sizes) {
        ours.push_back(Engine(count));
#ifdef QUILLMERE_WITH_PUGIXML
        peers.push_back(Pugixml(count));
#endif
    }
#ifdef __GLIBC__
    // From here on freed memory stays in the process.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
    // Repeated runs: one untimed run brings the memory in, then the median of three.
    for (size_t i = 0; i < sizes.size(); ++i) {
        const size_t count = sizes[i];
        EngineSetAttributesAgain(count);
        ours[i].setAttributeRepeated = MedianOfRepeats([count] { return EngineSetAttributesAgain(count); });
#ifdef QUILLMERE_WITH_PUGIXML
        PugixmlSetAttributes(count);
        peers[i].setAttributeRepeated = MedianOfRepeats([count] { return PugixmlSetAttributes(count); });
#endif
    }

    std::printf("microseconds per operation; N elements appended, then N inserted before the first child,\n"
                "then an attribute set on each of the N + 1 elements of the appended document; attributes\n"
                "repeated in the same process on memory it holds (median of %d), and as the first run of\n"
                "each size\n\n",
                Repeats);
    std::printf("| elements | append | insert before first | set attribute, repeated | set attribute, first |");
#ifdef QUILLMERE_WITH_PUGIXML
    std::printf(" pugixml append | pugixml prepend | pugixml append_attribute, repeated |"
                " pugixml append_attribute, first | set attribute / pugixml, repeated |"
                " set attribute / pugixml, first |");
#endif
    std::printf("\n|---:|---:|---:|---:|---:|");
#ifdef QUILLMERE_WITH_PUGIXML
    std::printf("---:|---:|---:|---:|---:|---:|");
#endif
    std::printf("\n");
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Figures& f = ours[i];
        std::printf("| %zu | %.3f | %.3f | %.3f | %.3f |", sizes[i], f.append, f.insertBefore, f.setAttributeRepeated,
                    f.setAttribute);
#ifdef QUILLMERE_WITH_PUGIXML
        const Figures& p = peers[i];
        std::printf(" %.3f | %.3f | %.3f | %.3f | %.1f | %.1f |", p.append, p.insertBefore, p.setAttributeRepeated,
                    p.setAttribute, f.setAttributeRepeated / p.setAttributeRepeated, f.setAttribute / p.setAttribute);
#endif
        std::printf("\n");
    }
    return 0;
}
