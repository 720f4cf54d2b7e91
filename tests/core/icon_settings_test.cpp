// Reading the values of the shell's icon settings keys: key names, texts,
// UIOrderList, IsPromoted and how an icon names itself.
#include "trayicons/shell/settings/icon_settings.h"

#include <gtest/gtest.h>

namespace {

// Checks how raw registry values become key ids, text, display order, icon place and icon
// identity, without touching a registry. The helpers encode numbers, text and id lists into bytes
// and pass them through one builder that marks the value present and sets its type; a
// default-constructed value stands for an absent one. Most tests walk a table of cases and print
// the case name on failure. The tests share no state, so their order does not matter.
RegistryValue Value(uint32_t type, std::vector<uint8_t> data) {
    RegistryValue value;
    value.present = true;
    value.type = type;
    value.data = std::move(data);
    return value;
}

// Stores the number low byte first, so 0x0102 becomes the bytes 02 01 00 00.
RegistryValue Dword(uint32_t number) {
    return Value(RegistryDword, {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16), uint8_t(number >> 24)});
}

// Writes two bytes per character, low byte first, and keeps only the low 16 bits of each. Pass
// false for terminated to get data that stops without a closing NUL.
RegistryValue Text(const std::wstring& text, bool terminated = true) {
    std::vector<uint8_t> data;
    for (wchar_t c : text) {
        data.push_back(uint8_t(c));
        data.push_back(uint8_t(c >> 8));
    }
    if (terminated) data.insert(data.end(), {0, 0});
    return Value(RegistryString, data);
}

// Packs each id into eight bytes, low byte first. A nonzero extraBytes appends filler, which
// leaves an incomplete number at the end when it is below eight.
RegistryValue Ids(const std::vector<uint64_t>& ids, size_t extraBytes = 0) {
    std::vector<uint8_t> data;
    for (uint64_t id : ids) {
        for (int i = 0; i < 8; ++i) data.push_back(uint8_t(id >> (8 * i)));
    }
    data.insert(data.end(), extraBytes, 0xAB);
    return Value(RegistryBinary, data);
}

TEST(IconSettings, KeyNamesAreDecimal64BitIds) {
    struct Case { const wchar_t* name; bool isId; uint64_t id; };
    const Case cases[] = {
        {L"6053839468491488768", true, 6053839468491488768ull},
        {L"18446744073709551615", true, UINT64_MAX},
        {L"0", true, 0},
        {L"18446744073709551616", false, 0},   // one more than 64 bits hold
        {L"123456789012345678901", false, 0},
        {L"", false, 0},
        {L"12a", false, 0},
        {L"-5", false, 0},
        {L"UIOrderList", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a nonzero value so that the "0" case passes only if ReadKeyId really writes
        // the id. After a refusal the id is not checked.
        uint64_t id = 7;
        EXPECT_EQ(ReadKeyId(c.name, id), c.isId) << std::wstring(c.name).size();
        if (c.isId) {
            EXPECT_EQ(id, c.id);
        }
    }
}

TEST(IconSettings, RegistryTextEndsAtItsFirstNulAndOnlyStringsHaveOne) {
    EXPECT_EQ(RegistryText(Text(L"中文 tip")), L"中文 tip");
    EXPECT_EQ(RegistryText(Text(L"no terminator", false)), L"no terminator");
    // The explicit length of 12 (5 + 1 + 6) keeps the embedded NUL and what follows; without it
    // the wstring itself would end at "first" and the case would test nothing.
    EXPECT_EQ(RegistryText(Text(std::wstring(L"first\0second", 12))), L"first");
    RegistryValue odd = Text(L"ab", false);
    odd.data.push_back('c');   // half a character at the end
    EXPECT_EQ(RegistryText(odd), L"ab");
    // The bytes 41 00 00 00 would read as "A" if the type were ignored.
    EXPECT_EQ(RegistryText(Dword(0x41)), L"");
    EXPECT_EQ(RegistryText(RegistryValue()), L"");
}

TEST(IconSettings, UIOrderListGivesTheDisplayOrder) {
    struct Case {
        const char* name;
        RegistryValue order;
        std::vector<uint64_t> keys;    // in the order the registry lists them
        std::vector<size_t> display;   // indices into keys
    };
    // In the first case 30 leads the list and is keys[2], then 10 is keys[0] and 20 is keys[1],
    // giving {2, 0, 1}. The partial case holds 21 bytes: two whole ids and five bytes to drop.
    const Case cases[] = {
        {"listed in another order", Ids({30, 10, 20}), {10, 20, 30}, {2, 0, 1}},
        {"keys not listed come after, as found", Ids({20}), {10, 20, 30}, {1, 0, 2}},
        {"listed ids without a key are passed over", Ids({99, 30, 98, 10}), {10, 20, 30}, {2, 0, 1}},
        {"an id listed twice counts first", Ids({30, 10, 30}), {10, 30}, {1, 0}},
        {"a partial number at the end is left out", Ids({30, 10}, 5), {10, 30}, {1, 0}},
        {"64-bit ids", Ids({UINT64_MAX, 1ull << 63}), {1ull << 63, UINT64_MAX}, {1, 0}},
        {"no list", RegistryValue(), {10, 20}, {0, 1}},
        {"a list of another type", Text(L"30"), {10, 30}, {0, 1}},
        {"no keys", Ids({1, 2}), {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayOrder(c.keys, ReadUIOrderList(c.order)), c.display) << c.name;
    // Every byte of this id differs, so any mistake in byte order changes the result.
    EXPECT_EQ(ReadUIOrderList(Ids({0x0102030405060708ull})), (std::vector<uint64_t>{0x0102030405060708ull}))
        << "little-endian";
}

TEST(IconSettings, IsPromotedPlacesTheIcon) {
    struct Case { const char* name; RegistryValue value; IconPlace place; };
    // Only a complete DWORD with a nonzero number gives Taskbar; an absent, mistyped or short
    // value falls back to Overflow.
    const Case cases[] = {
        {"1", Dword(1), IconPlace::Taskbar},
        {"0", Dword(0), IconPlace::Overflow},
        {"absent: never chosen", RegistryValue(), IconPlace::Overflow},
        {"another nonzero number", Dword(2), IconPlace::Taskbar},
        {"a string", Text(L"1"), IconPlace::Overflow},
        {"a DWORD of three bytes", Value(RegistryDword, {1, 0, 0}), IconPlace::Overflow},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadIsPromoted(c.value), c.place) << c.name;
    // The way back yields just 1 or 0, so a stored 2 reads as Taskbar but would be written as 1.
    EXPECT_EQ(IsPromotedValue(IconPlace::Taskbar), 1u);
    EXPECT_EQ(IsPromotedValue(IconPlace::Overflow), 0u);
}

TEST(IconSettings, AnIconIsNamedByItsGuidOrElseByItsUid) {
    const std::wstring guidText = L"{01234567-89AB-CDEF-0123-456789abcdef}";
    // The first three groups of the text are stored low byte first (01234567 becomes 67 45 23 01),
    // while the last eight bytes keep their text order.
    const GuidBytes guid = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                            0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const RegistryValue binary = Value(RegistryBinary, std::vector<uint8_t>(guid.begin(), guid.end()));
    struct Case { const char* name; RegistryValue uid, iconGuid; bool known, byGuid; };
    const Case cases[] = {
        {"uID", Dword(7), RegistryValue(), true, false},
        {"GUID as text", RegistryValue(), Text(guidText), true, true},
        {"GUID as 16 bytes", RegistryValue(), binary, true, true},
        {"both: the GUID counts", Dword(7), Text(guidText), true, true},
        {"a GUID that cannot be read: the uID", Dword(7), Text(L"{not a guid}"), true, false},
        {"15 bytes are no GUID", Dword(7), Value(RegistryBinary, std::vector<uint8_t>(15, 1)), true, false},
        {"a uID of another type", Text(L"7"), RegistryValue(), false, false},
        {"neither", RegistryValue(), RegistryValue(), false, false},
    };
    for (const Case& c : cases) {
        const IconIdentity identity = ReadIconIdentity(c.uid, c.iconGuid);
        EXPECT_EQ(identity.known, c.known) << c.name;
        EXPECT_EQ(identity.byGuid, c.byGuid) << c.name;
        if (c.byGuid) {
            EXPECT_EQ(identity.guid, guid) << c.name;
            // Text and binary forms of one GUID must lead to the same uID, and a uID of 7 stored
            // beside the GUID must not show through.
            EXPECT_EQ(identity.uID, ReadIconIdentity(RegistryValue(), binary).uID) << c.name << ": the same GUID, the same uID";
            // A uID made from a GUID has its top bit set.
            EXPECT_GE(identity.uID, 0x80000000u) << c.name;
        } else if (c.known) {
            EXPECT_EQ(identity.uID, 7u) << c.name;
        }
    }
    // The remaining 15 bytes are zero. This shows that the uID depends on the GUID, not that two
    // GUIDs can never share one.
    const GuidBytes other = {1};
    EXPECT_NE(ReadIconIdentity(RegistryValue(), binary).uID,
              ReadIconIdentity(RegistryValue(), Value(RegistryBinary, std::vector<uint8_t>(other.begin(), other.end()))).uID);
}

}  // namespace
