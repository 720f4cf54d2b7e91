#include "trayicons/shell/common/process_path_cache.h"
#include "trayicons/shell/common/unreadable_path_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The system as the cache sees it: what reading a process's path gives now,
// and how often a path was read.
struct FakeProcesses {
    std::map<uint32_t, std::pair<ImagePathResult, std::string>> now;
    std::map<uint32_t, int> reads;

    ProcessPathCache Cache() {
        return ProcessPathCache([this](uint32_t id, std::string& path, std::u16string&) {
            ++reads[id];
            const auto found = now.find(id);
            if (found == now.end()) return ImagePathResult::CannotOpen;
            path = found->second.second;
            return found->second.first;
        });
    }
};

TEST(ProcessPathCache, AnIdGivenToANewProcessIsReadAgain) {
    FakeProcesses system;
    system.now[40] = {ImagePathResult::Found, "C:\\first.exe"};
    ProcessPathCache cache = system.Cache();
    cache.NewLook();
    EXPECT_EQ(cache.Of(40, 1000), "C:\\first.exe");

    // The program exits and another starts with the same id, later.
    system.now[40] = {ImagePathResult::Found, "C:\\second.exe"};
    cache.NewLook();
    EXPECT_EQ(cache.Of(40, 2000), "C:\\second.exe");
    EXPECT_EQ(system.reads[40], 2);
    // Earlier creation times are not remembered beside the new one.
    cache.NewLook();
    EXPECT_EQ(cache.Of(40, 1000), "C:\\second.exe");
    EXPECT_EQ(system.reads[40], 3);
}

TEST(ProcessPathCache, WhatIsKeptAcrossLooks) {
    struct Case {
        const char* name;
        ImagePathResult result;
        uint64_t creationTime;
        std::string text;   // what Of gives
        int readsInTwoLooks;
    };
    const std::vector<Case> cases = {
        {"a path found", ImagePathResult::Found, 1000, "C:\\found.exe", 1},
        {"a process that cannot be opened", ImagePathResult::CannotOpen, 1000, "", 1},
        // Perhaps a process still starting: asked again at the next look.
        {"a path that cannot be read", ImagePathResult::NoPath, 1000, UnreadablePathText(7), 2},
        {"an unknown creation time", ImagePathResult::Found, 0, "C:\\found.exe", 2},
    };
    for (const Case& c : cases) {
        FakeProcesses system;
        system.now[7] = {c.result, c.result == ImagePathResult::Found ? "C:\\found.exe" : ""};
        ProcessPathCache cache = system.Cache();
        for (int look = 0; look < 2; ++look) {
            cache.NewLook();
            // Asked twice in one look (listed, then as an icon's owner): read once.
            EXPECT_EQ(cache.Of(7, c.creationTime), c.text) << c.name;
            EXPECT_EQ(cache.Of(7, c.creationTime), c.text) << c.name;
        }
        EXPECT_EQ(system.reads[7], c.readsInTwoLooks) << c.name;
    }
}

TEST(ProcessPathCache, ProcessesALookDidNotSeeAreForgotten) {
    FakeProcesses system;
    system.now[1] = {ImagePathResult::Found, "C:\\stays.exe"};
    system.now[2] = {ImagePathResult::Found, "C:\\goes.exe"};
    ProcessPathCache cache = system.Cache();
    cache.NewLook();
    cache.Of(1, 10);
    cache.Of(2, 20);
    cache.NewLook();
    cache.Of(1, 10);
    cache.NewLook();
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Of(1, 10), "C:\\stays.exe");
    EXPECT_EQ(system.reads[1], 1);
}

}  // namespace

// The stand-in for a path that cannot be read is data: state files keep it in
// the same bytes on every machine, and the window finds the process id in it
// to say it in the chosen language.
TEST(UnreadablePathText, KeepsItsBytesAndGivesBackItsProcessId) {
    EXPECT_EQ(UnreadablePathText(7), "[7]\xCE\xDE\xB7\xA8\xBB\xF1\xC8\xA1\xC2\xB7\xBE\xB6");
    struct Case {
        std::string path;
        bool matches;
        uint32_t processId;
    };
    const Case cases[] = {
        {UnreadablePathText(7), true, 7},
        {UnreadablePathText(4294967295u), true, 4294967295u},   // written as -1
        {UnreadablePathText(123456), true, 123456},
        {"[7]", false, 0},
        {"[]\xCE\xDE\xB7\xA8\xBB\xF1\xC8\xA1\xC2\xB7\xBE\xB6", false, 0},
        {"[7x]\xCE\xDE\xB7\xA8\xBB\xF1\xC8\xA1\xC2\xB7\xBE\xB6", false, 0},
        {UnreadablePathText(7) + "x", false, 0},
        {"C:\\Apps\\App.exe", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        uint32_t processId = 0;
        EXPECT_EQ(ReadUnreadablePathText(c.path, processId), c.matches) << c.path;
        if (c.matches) {
            EXPECT_EQ(processId, c.processId) << c.path;
        }
    }
}
