/*
 * Drives the cache with made-up handles and a destroy function that only records them. Icons are
 * added by path, a table is filled with records using some of them, and ReleaseUnused must destroy
 * the others. The order of destruction is checked too.
 */
#include "trayicons/shell/common/fallback_icon_cache.h"

#include "trayicons/model/tray_icon_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> destroyed;
void RecordDestroy(uint32_t icon) { destroyed.push_back(icon); }

// The table holds records of these icon handles only.
void Fill(TrayIconStateTable& table, const std::vector<uint32_t>& icons) {
    table.Empty();
    for (uint32_t icon : icons) {
        TrayIconState state;
        state.hIcon = icon;
        table.Append(state);
    }
}

TEST(FallbackIconCache, KeepsOneIconPerPathWhileARecordUsesIt) {
    destroyed.clear();
    {
        FallbackIconCache cache(RecordDestroy);
        EXPECT_EQ(cache.Find("a.exe"), 0u);
        cache.Add("a.exe", 0x10);
        cache.Add("b.exe", 0x20);
        cache.Add("c.exe", 0);  // no icon to keep
        EXPECT_EQ(cache.Find("a.exe"), 0x10u);
        EXPECT_EQ(cache.Count(), 2u);

        TrayIconStateTable table;
        // 0x10 is kept although two records share it, 0x20 goes because none uses it, and 0x99,
        // which the cache never held, must not be destroyed.
        Fill(table, {0x10, 0x10, 0x99});
        cache.ReleaseUnused(table);
        EXPECT_EQ(destroyed, std::vector<uint32_t>{0x20});
        EXPECT_EQ(cache.Find("b.exe"), 0u);
        EXPECT_EQ(cache.Find("a.exe"), 0x10u);

        Fill(table, {});
        cache.ReleaseUnused(table);
        EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x20, 0x10}));
        EXPECT_EQ(cache.Count(), 0u);
        cache.Add("d.exe", 0x30);
    }
    // The block above has ended, so the cache's destructor has run.
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x20, 0x10, 0x30})) << "the cache frees what it holds when it goes";
}

}  // namespace
