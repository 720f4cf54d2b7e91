#include "trayicons/fallback_icon_cache.h"

#include "trayicons/tray_icon_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> destroyed;
void RecordDestroy(uint32_t icon) { destroyed.push_back(icon); }

TrayIconState WithIcon(uint32_t icon) {
    TrayIconState state;
    state.hIcon = icon;
    return state;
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

        cache.ReleaseUnused({WithIcon(0x10), WithIcon(0x10), WithIcon(0x99)});
        EXPECT_EQ(destroyed, std::vector<uint32_t>{0x20});
        EXPECT_EQ(cache.Find("b.exe"), 0u);
        EXPECT_EQ(cache.Find("a.exe"), 0x10u);

        cache.ReleaseUnused({});
        EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x20, 0x10}));
        EXPECT_EQ(cache.Count(), 0u);
        cache.Add("d.exe", 0x30);
    }
    EXPECT_EQ(destroyed, (std::vector<uint32_t>{0x20, 0x10, 0x30})) << "the cache frees what it holds when it goes";
}

}  // namespace
