// Cost of editing a document as it grows: appending elements, inserting
// before the first child, and setting an attribute on every element, at
// 1,000 to 1,000,000 elements; beside pugixml's append_child, prepend_child
// and append_attribute when it is installed (bench/run_peers.sh installs it).
// Prints microseconds per operation; run a Release build.
//
//   xml_edit_bench [ELEMENTS...]     (default 1000 10000 100000 1000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "xml/xml_document.h"

#ifdef QUILLMERE_WITH_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MicrosecondsPer(Clock::time_point since, size_t operations) {
    return std::chrono::duration<double, std::micro>(Clock::now() - since).count() / double(operations);
}

struct Figures {
    double append = 0, insertBefore = 0, setAttribute = 0;
};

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

    start = Clock::now();
    const ElementId last = doc.ElementCount();
    for (ElementId id = 1; id <= last; ++id) doc.SetAttribute(id, "n", "12345");
    f.setAttribute = MicrosecondsPer(start, size_t(last));

    // The edits must have given the document a parse would give.
    CXmlDocument check(doc.Text().c_str());
    if (check.ElementCount() != doc.ElementCount() || !check.IsWellFormed()) {
        std::fprintf(stderr, "the edited document does not parse back\n");
        std::exit(1);
    }
    return f;
}

#ifdef QUILLMERE_WITH_PUGIXML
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

    pugi::xml_document other;
    pugi::xml_node items = other.append_child("root");
    for (size_t i = 0; i < count; ++i) items.append_child("item").append_child(pugi::node_pcdata).set_value("text");
    start = Clock::now();
    size_t elements = 1;
    items.append_attribute("n").set_value("12345");
    for (pugi::xml_node item = items.first_child(); item; item = item.next_sibling(), ++elements)
        item.append_attribute("n").set_value("12345");
    f.setAttribute = MicrosecondsPer(start, elements);
    return f;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<size_t> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(size_t(std::strtoull(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {1000, 10000, 100000, 1000000};

    std::printf("microseconds per operation; N elements appended, then N inserted before the first child,\n"
                "then an attribute set on each of the N + 1 elements of the appended document\n\n");
    std::printf("| elements | append | insert before first | set attribute |");
#ifdef QUILLMERE_WITH_PUGIXML
    std::printf(" pugixml append | pugixml prepend | pugixml append_attribute | set attribute / pugixml |");
#endif
    std::printf("\n|---:|---:|---:|---:|");
#ifdef QUILLMERE_WITH_PUGIXML
    std::printf("---:|---:|---:|---:|");
#endif
    std::printf("\n");
    for (size_t count : sizes) {
        const Figures ours = Engine(count);
        std::printf("| %zu | %.3f | %.3f | %.3f |", count, ours.append, ours.insertBefore, ours.setAttribute);
#ifdef QUILLMERE_WITH_PUGIXML
        const Figures peer = Pugixml(count);
        std::printf(" %.3f | %.3f | %.3f | %.1f |", peer.append, peer.insertBefore, peer.setAttribute,
                    ours.setAttribute / peer.setAttribute);
#endif
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
