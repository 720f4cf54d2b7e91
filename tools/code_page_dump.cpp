// code_page_dump: prints what the text services give for every byte, byte
// pair and UTF-16 unit of a few code pages, one line each. Run it on Windows
// (or under Wine) and natively, then let code_page_overrides.py turn the
// differences into platform/code_page_overrides.inc.
//
//   code_page_dump OUTPUT_FILE [CODE_PAGE...]
//
// Lines: "W cp unit count bytes used" (UTF-16 unit to bytes), "M1 cp byte
// count units" (one byte), "M2 cp leadtrail count units" (a lead byte, a
// trail byte, then "A").
#include "platform/text_services.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void PrintBytes(std::FILE* out, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) std::fprintf(out, "%02X", unsigned(static_cast<unsigned char>(bytes[i])));
}

void PrintUnits(std::FILE* out, const char16_t* units, int count) {
    for (int i = 0; i < count; ++i) std::fprintf(out, " %04X", unsigned(units[i]));
}

void Dump(std::FILE* out, unsigned codePage) {
    for (unsigned unit = 1; unit < 0x10000; ++unit) {
        const char16_t wide = char16_t(unit);
        char bytes[8];
        bool used = false;
        const int count = textsvc::WideToMultiByte(codePage, 0, &wide, 1, bytes, sizeof bytes, &used);
        std::fprintf(out, "W %u %04X %d ", codePage, unit, count);
        PrintBytes(out, bytes, count);
        std::fprintf(out, " %d\n", used ? 1 : 0);
    }
    for (int byte = 1; byte < 256; ++byte) {
        const char single = char(byte);
        char16_t units[4];
        const int count = textsvc::MultiByteToWide(codePage, 0, &single, 1, units, 4);
        std::fprintf(out, "M1 %u %02X %d", codePage, unsigned(byte), count);
        PrintUnits(out, units, count);
        std::fprintf(out, "\n");
    }
    for (int lead = 0x80; lead < 256; ++lead) {
        if (!textsvc::IsLeadByte((unsigned char)lead, codePage)) continue;
        for (int trail = 1; trail < 256; ++trail) {
            const char pair[3] = {char(lead), char(trail), 'A'};
            char16_t units[8];
            const int count = textsvc::MultiByteToWide(codePage, 0, pair, 3, units, 8);
            std::fprintf(out, "M2 %u %02X%02X %d", codePage, unsigned(lead), unsigned(trail), count);
            PrintUnits(out, units, count);
            std::fprintf(out, "\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: code_page_dump OUTPUT_FILE [CODE_PAGE...]\n");
        return 1;
    }
    std::vector<unsigned> codePages = {936, 1252, 28591, 932, 949, 950, 1250, 1251, 20127};
    if (argc > 2) {
        codePages.clear();
        for (int i = 2; i < argc; ++i) codePages.push_back(unsigned(std::strtoul(argv[i], nullptr, 10)));
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "code_page_dump: cannot write %s\n", argv[1]);
        return 2;
    }
    for (unsigned codePage : codePages) Dump(out, codePage);
    return std::fclose(out) == 0 ? 0 : 2;
}
