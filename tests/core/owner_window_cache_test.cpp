// Which windows the settings reader asks about an icon, look after look, and
// what it remembers of where icons are and which are hidden, against a
// made-up shell.
#include "trayicons/shell/settings/owner_window_cache.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The shell and the windows of one icon's executable, as a look sees them.
struct Scene {
    std::set<uint32_t> holding;     // windows the shell holds the icon of
    std::vector<uint32_t> windows;  // live windows of the executable
    bool answers = true;
    std::vector<uint32_t> asked;    // windows probed in the last look
    int windowLists = 0;            // how often the windows were listed

    OwnerWindowCache::Found Look(OwnerWindowCache& cache, uint64_t id = 1, uint64_t area = 100) {
        asked.clear();
        cache.NewLook(area);
        const OwnerWindowCache::Found found = cache.Look(
            id, [&](uint32_t w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); },
            [&]() -> const std::vector<uint32_t>& {
                ++windowLists;
                return windows;
            },
            [&](uint32_t w) {
                asked.push_back(w);
                if (!answers) return ProbeAnswer::NoAnswer;
                return holding.count(w) ? ProbeAnswer::Present : ProbeAnswer::Absent;
            });
        cache.EndLook();
        return found;
    }
};

using Windows = std::vector<uint32_t>;

TEST(OwnerWindowCache, OnlyTheWindowAnIconWasFoundAtIsAskedWhileItHoldsIt) {
    OwnerWindowCache cache;
    Scene scene;
    scene.windows = {1, 2, 3};
    scene.holding = {2};
    OwnerWindowCache::Found found = scene.Look(cache);
    EXPECT_TRUE(found.present);
    EXPECT_EQ(found.window, 2u);
    EXPECT_EQ(scene.asked, (Windows{1, 2}));
    for (int look = 0; look < 3; ++look) {
        found = scene.Look(cache);
        EXPECT_EQ(found.window, 2u);
        EXPECT_EQ(scene.asked, (Windows{2}));
    }
    EXPECT_EQ(scene.windowLists, 1) << "the windows are listed only to search";

    // The icon moves to window 3: its old window says no, the others are asked.
    scene.holding = {3};
    found = scene.Look(cache);
    EXPECT_EQ(found.window, 3u);
    EXPECT_EQ(scene.asked, (Windows{2, 1, 3}));

    // Its window dies (its handle may come back for another program's window): not asked.
    scene.windows = {1, 4};
    scene.holding = {3, 4};
    found = scene.Look(cache);
    EXPECT_EQ(found.window, 4u);
    EXPECT_EQ(scene.asked, (Windows{4})) << "window 1 said no a moment ago";
}

TEST(OwnerWindowCache, AWindowThatSaidNoIsAskedAgainAfterPausesThatDouble) {
    OwnerWindowCache cache;
    Scene scene;
    scene.windows = {1};
    std::vector<int> askedAt;
    for (int look = 1; look <= 40; ++look) {
        if (look == 10) scene.windows.push_back(5);   // a window made later is asked at once
        scene.Look(cache);
        for (uint32_t w : scene.asked) askedAt.push_back(look * 10 + int(w));
    }
    EXPECT_EQ(askedAt, (std::vector<int>{11, 21, 41, 81, 105, 115, 135, 161, 175, 241, 255, 321, 335, 401}))
        << "look * 10 + window: 1, 2, 4, 8 looks, then every 8";

    // The icon is added: found when its window is next due.
    scene.holding = {1};
    int foundAt = 0;
    for (int look = 41; look <= 50 && !foundAt; ++look) {
        if (scene.Look(cache).present) foundAt = look;
    }
    EXPECT_EQ(foundAt, 48);
}

TEST(OwnerWindowCache, AProbeWithoutAnswerLeavesWhatTheLastLookKnew) {
    OwnerWindowCache cache;
    Scene scene;
    scene.windows = {1, 2, 3};
    scene.holding = {2};
    ASSERT_EQ(scene.Look(cache).window, 2u);
    scene.answers = false;
    const OwnerWindowCache::Found found = scene.Look(cache);
    EXPECT_TRUE(found.present) << "found the last time";
    EXPECT_EQ(found.window, 2u);

    // Not found the last time: still not found, and a shell that does not
    // answer is asked no more in this look.
    OwnerWindowCache other;
    Scene busy;
    busy.windows = {1, 2, 3};
    busy.holding = {3};
    busy.answers = false;
    EXPECT_FALSE(busy.Look(other).present);
    EXPECT_EQ(busy.asked, (Windows{1}));
    busy.answers = true;
    EXPECT_EQ(busy.Look(other).window, 3u);
    EXPECT_EQ(busy.asked, (Windows{1, 2, 3})) << "window 1 was not counted as saying no";
}

TEST(OwnerWindowCache, AHiddenMarkLastsWhileTheIconStaysAtItsWindowInTheSameArea) {
    struct Case {
        const char* name;
        std::function<void(OwnerWindowCache&, Scene&)> after;   // what happens after the hide
        int looks;                                            // looks after it
        bool likelyStillHidden;
    };
    const Case cases[] = {
        {"the next look", [](OwnerWindowCache&, Scene&) {}, 1, true},
        {"the last look of the mark", [](OwnerWindowCache&, Scene&) {}, int(OwnerWindowCache::HiddenMarkLooks) - 1, true},
        {"the mark has lasted its looks: hidden again to be sure", [](OwnerWindowCache&, Scene&) {},
         int(OwnerWindowCache::HiddenMarkLooks), false},
        {"shown again", [](OwnerWindowCache& c, Scene&) { c.NoteHidden(1, false); }, 1, false},
        {"the icon went from its window", [](OwnerWindowCache&, Scene& s) { s.holding.clear(); }, 1, false},
        {"found at another window", [](OwnerWindowCache&, Scene& s) { s.holding = {3}; }, 1, false},
        {"the window died", [](OwnerWindowCache&, Scene& s) { s.windows = {3}; s.holding = {3}; }, 1, false},
        {"a new notification area", [](OwnerWindowCache& c, Scene& s) { s.Look(c, 1, 200); }, 1, false},
    };
    for (const Case& c : cases) {
        OwnerWindowCache cache;
        Scene scene;
        scene.windows = {2, 3};
        scene.holding = {2};
        scene.Look(cache);
        cache.NoteHidden(1, true);
        c.after(cache, scene);
        for (int look = 0; look < c.looks; ++look) scene.Look(cache);
        EXPECT_EQ(cache.LikelyStillHidden(1), c.likelyStillHidden) << c.name;
    }
    OwnerWindowCache cache;
    cache.NoteHidden(1, true);
    EXPECT_FALSE(cache.LikelyStillHidden(1)) << "an icon not found has no mark";
}

TEST(OwnerWindowCache, ANewAreaOrAnIconNotLookedForStartsAfresh) {
    OwnerWindowCache cache;
    Scene scene;
    scene.windows = {1, 2};
    scene.holding = {2};
    scene.Look(cache);
    scene.holding.clear();
    scene.Look(cache);   // both windows say no
    scene.holding = {2};
    // A new notification area: every window is asked at once.
    EXPECT_EQ(scene.Look(cache, 1, 200).window, 2u);
    EXPECT_EQ(scene.asked, (Windows{1, 2}));

    // A look without icon 1 (its program stopped) forgets it.
    cache.NewLook(200);
    cache.EndLook();
    EXPECT_EQ(cache.WindowOf(1), 0u);
    scene.Look(cache, 1, 200);
    EXPECT_EQ(scene.asked, (Windows{1, 2}));
}

}  // namespace
