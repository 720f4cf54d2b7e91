// The protocol the program runs, driven by a made-up notification area on the
// worker's real thread: looks, hides and shows on their way, a hung shell, a
// refusing shell, a restarting shell, a state file another program holds at
// start, saves and the exit, in the orders users meet them. Each sequence says
// what the table then holds, which calls reached the shell and what the state
// file says.
#include "trayicons/model/icon_manager.h"
#include "platform/text_services.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "held_file.h"
#include "temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

const char* const OwnerPath = "C:\\Apps\\Owner.exe";
constexpr uint32_t OwnerWindow = 10;
constexpr uint32_t CallbackMessage = 0x8001;

// A notification area that answers at once, or hangs until released, or
// refuses every call; that restarts (new area, icons gone) and loses icons.
// Calls arrive from the worker's thread; the test's thread changes it.
class FakeArea : public NotificationArea {
public:
    void AddIcon(uint32_t uID) {
        std::lock_guard<std::mutex> lock(mutex_);
        AddLocked(uID);
    }
    void LoseIcon(uint32_t uID) {
        std::lock_guard<std::mutex> lock(mutex_);
        RemoveLocked(uID);
    }
    // A new notification area, empty: owners add their icons again themselves.
    void Restart() {
        std::lock_guard<std::mutex> lock(mutex_);
        icons_.clear();
        ++identity_;
    }
    void Hang() {
        std::lock_guard<std::mutex> lock(mutex_);
        hung_ = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex_);
        hung_ = false;
        changed_.notify_all();
    }
    void Refuse(bool refuse) {
        std::lock_guard<std::mutex> lock(mutex_);
        refuse_ = refuse;
    }
    // The hides and shows that reached the shell, as "hide 1", "show 1".
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<uint32_t> Icons() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<uint32_t> ids;
        for (const NotificationAreaIcon& icon : icons_) ids.push_back(icon.uID);
        return ids;
    }

    NotificationAreaSnapshot Read(const std::vector<uint32_t>&) override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !hung_; });
        NotificationAreaSnapshot snapshot;
        snapshot.state = NotificationAreaState::Read;
        snapshot.areaIdentity = identity_;
        snapshot.icons = icons_;
        snapshot.runningPaths = {OwnerPath};
        snapshot.windowOwners[OwnerWindow] = OwnerPath;
        return snapshot;
    }
    bool ShellAnswers(unsigned) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return !hung_;
    }
    bool MakeCall(const IconCall& call) override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return !hung_; });
        const bool present = Find(call.icon.uID) != icons_.end();
        // As the shell: taking out an icon it does not hold fails, and so
        // does adding one it holds.
        if (refuse_ || present != (call.action == IconCall::Hide)) return false;
        calls_.push_back((call.action == IconCall::Hide ? "hide " : "show ") + std::to_string(call.icon.uID));
        if (call.action == IconCall::Hide) RemoveLocked(call.icon.uID);
        else AddLocked(call.icon.uID);
        return true;
    }
    bool SetIconPlace(const TrayIconState&, IconPlace) override { return false; }

    WindowOwners OwnersOf(const std::vector<uint32_t>&) override { return {{OwnerWindow, OwnerPath}}; }
    bool ChooseImages(TrayIconStateTable& table) override {
        bool any = false;
        for (size_t i = 0; i < table.Count(); ++i) {
            if (table.RunState(i).image == 0) {
                table.SetImage(i, 1);
                any = true;
            }
        }
        return any;
    }
    void ReleaseUnusedImages(const TrayIconStateTable&) override {}

private:
    std::vector<NotificationAreaIcon>::iterator Find(uint32_t uID) {
        for (auto it = icons_.begin(); it != icons_.end(); ++it) {
            if (it->uID == uID) return it;
        }
        return icons_.end();
    }
    void AddLocked(uint32_t uID) {
        if (Find(uID) != icons_.end()) return;
        NotificationAreaIcon icon;
        icon.path = OwnerPath;
        icon.tips = "tip " + std::to_string(uID);
        icon.hWnd = OwnerWindow;
        icon.uID = uID;
        icon.uCallbackMessage = CallbackMessage;
        icon.hIcon = 0x100 + uID;
        icons_.push_back(icon);
    }
    void RemoveLocked(uint32_t uID) {
        auto found = Find(uID);
        if (found != icons_.end()) icons_.erase(found);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<NotificationAreaIcon> icons_;
    std::vector<std::string> calls_;
    uint64_t identity_ = 1;
    bool hung_ = false;
    bool refuse_ = false;
};

// What the window would have shown.
struct RecordingView : IconManagerView {
    void LookTaken(const RefreshOutcome&, bool) override { ++looks; }
    void ShellNotAnswering() override { events.push_back("not answering"); }
    void AreaRecreated() override { events.push_back("area recreated"); }
    void RowsChanged() override {}
    void Loaded(const StateFileLoad& load) override {
        if (load.outcome == StateFileLoad::Outcome::Held) events.push_back("held");
        if (load.outcome == StateFileLoad::Outcome::Read) events.push_back("read");
    }
    void Saved(const StateFileSave& save) override {
        events.push_back(!save.written ? "save failed" : save.writtenBeside.empty() ? "saved" : "saved beside");
    }
    void ToggleFailed(bool hide, bool notAnswering) override {
        events.push_back(std::string(hide ? "hide" : "show") + (notAnswering ? " not answered" : " refused"));
    }
    void MoveRefused() override { events.push_back("move refused"); }
    void RefreshFinished(uint32_t) override {}
    void ToggleFinished(bool, bool) override {
        if (afterToggle) std::exchange(afterToggle, nullptr)();
    }

    int looks = 0;
    std::vector<std::string> events;
    std::function<void()> afterToggle;   // once, when a hide or show has ended
};

// The patience of the program, shortened so that a hang is seen in a test.
ShellPatience ShortPatience() {
    ShellPatience patience;
    patience.notAnsweringAfter = 300ms;
    patience.lateToggle = 150ms;
    patience.probeMs = 0;
    return patience;
}

// "uID shown" / "uID hidden" for every record, in table order.
std::vector<std::string> Rows(const TrayIconStateTable& table) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < table.Count(); ++i)
        rows.push_back(std::to_string(table[i].uID) + (table[i].bShow ? " shown" : " hidden"));
    return rows;
}

struct Sequence {
    const char* name;
    std::function<void(class ManagerRun&)> steps;
    std::vector<std::string> rows;        // the table at the end
    std::vector<std::string> calls;       // what reached the shell
    std::vector<std::string> saved;       // the state file at the end, read back
    std::vector<std::string> events;      // what the view was told, loads and saves included
    std::vector<std::string> earlier = {};   // the state file an earlier run left, as rows
    bool heldAtStart = false;                // another program holds it when the run starts
};

class ManagerRun {
public:
    ManagerRun(const TempDir& dir, const std::string& stateFile, bool held = false,
               const std::string& earlierFile = std::string())
        : area(std::make_shared<FakeArea>()),
          held(held ? dir.File(stateFile) : std::string()),
          manager(area, view, [] {}, ShortPatience()) {
        manager.Load(dir.File(stateFile), earlierFile.empty() ? std::string() : dir.File(earlierFile));
    }
    void Settle() { ASSERT_TRUE(manager.Settle(5s)); }
    // Refreshes and lets the look and its calls finish.
    void Look() {
        manager.Refresh();
        Settle();
    }
    uint32_t IdOf(uint32_t uID) const {
        const TrayIconStateTable& table = manager.Table();
        for (size_t i = 0; i < table.Count(); ++i) {
            if (table[i].uID == uID) return table.RunState(i).id;
        }
        return 0;
    }
    IconManager::ToggleStart Toggle(uint32_t uID) { return manager.Toggle(IdOf(uID)); }

    std::shared_ptr<FakeArea> area;
    HeldFile held;
    RecordingView view;
    IconManager manager;
};

// A record of the owner's icon `uID`, as a run saves it.
TrayIconState OwnersRecord(uint32_t uID, bool shown) {
    TrayIconState state;
    state.path = OwnerPath;
    state.tips = "tip " + std::to_string(uID);
    state.bShow = shown ? 1 : 0;
    state.hWnd = OwnerWindow;
    state.hIcon = 0x100 + uID;
    state.uID = uID;
    state.uCallbackMessage = CallbackMessage;
    return state;
}

// Writes rows as "1 hidden" to a state file, as an earlier run left it; a
// row that says "restarted" names a window of the owner's that is gone.
void WriteEarlierRun(const TempDir& dir, const std::string& stateFile, const std::vector<std::string>& rows) {
    TrayIconStateTable earlier;
    for (const std::string& row : rows) {
        TrayIconState state = OwnersRecord(uint32_t(std::stoul(row)), row.find("shown") != std::string::npos);
        if (row.find("restarted") != std::string::npos) state.hWnd = OwnerWindow + 1;
        earlier.Append(state);
    }
    dir.Write(stateFile, FormatStateFile(earlier));
}

std::vector<std::string> SavedRows(const std::string& path) {
    TrayIconStateTable saved;
    saved.SetStateFilePath(path);
    saved.LoadStateFile();
    return Rows(saved);
}

TEST(IconManager, EventSequences) {
    using Start = IconManager::ToggleStart;
    const std::vector<Sequence> sequences = {
        {"a refresh, then a hide",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"saved", "saved"}},
        {"a hide asked during a slow look is made after it",
         [](ManagerRun& run) {
             run.Look();
             run.area->Hang();
             run.manager.Refresh();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             std::this_thread::sleep_for(50ms);   // well within the shell's patience
             run.area->Release();
             run.Settle();
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"saved", "saved"}},
        {"a second hide while the first is on its way is not made",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             EXPECT_EQ(run.Toggle(2), Start::Busy);
             run.Settle();
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"saved", "saved"}},
        {"the end of a hide lets the next start at once, as a script hides a program's icons",
         [](ManagerRun& run) {
             run.Look();
             run.view.afterToggle = [&run] { EXPECT_EQ(run.Toggle(2), Start::Started); };
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
         },
         {"1 hidden", "2 hidden"}, {"hide 1", "hide 2"}, {"1 hidden", "2 hidden"}, {"saved", "saved", "saved"}},
        {"a hide behind a slow look, then a close: the exit waits and saves what the shell did",
         [](ManagerRun& run) {
             run.Look();
             run.area->Hang();
             run.manager.Refresh();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             std::thread release([&run] {
                 std::this_thread::sleep_for(50ms);
                 run.area->Release();
             });
             const ClosingQuestion question = run.manager.ExitQuestion();
             release.join();
             EXPECT_EQ(question.kind, ClosingQuestion::Kind::HiddenIcon) << "the hidden icon could still be shown";
             EXPECT_EQ(question.path, OwnerPath);
             EXPECT_TRUE(run.manager.SaveNow());
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"saved", "saved", "saved"}},
        {"a hung shell: the timer says so, and a hide is refused, not queued",
         [](ManagerRun& run) {
             run.Look();
             run.area->Hang();
             run.manager.Refresh();
             std::this_thread::sleep_for(400ms);
             run.manager.Tick();
             EXPECT_TRUE(run.manager.ShellNotAnswering());
             EXPECT_EQ(run.Toggle(1), Start::NotAnswering);
             run.area->Release();
             run.Settle();
             EXPECT_FALSE(run.manager.ShellNotAnswering()) << "the look after the hang answered";
         },
         {"1 shown", "2 shown"}, {}, {"1 shown", "2 shown"}, {"saved", "not answering"}},
        {"a hide that waited behind a hung look is never made later",
         [](ManagerRun& run) {
             run.Look();
             run.area->Hang();
             run.manager.Refresh();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             std::this_thread::sleep_for(200ms);   // longer than a hide may wait
             run.area->Release();
             run.Settle();
         },
         {"1 shown", "2 shown"}, {}, {"1 shown", "2 shown"}, {"saved", "hide not answered"}},
        {"a refusing shell leaves the row as it was",
         [](ManagerRun& run) {
             run.Look();
             run.area->Refuse(true);
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
         },
         {"1 shown", "2 shown"}, {}, {"1 shown", "2 shown"}, {"saved", "hide refused"}},
        {"a shell restart after a hide: the owner adds its icon again and it is hidden again",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
             run.area->Restart();
             run.area->AddIcon(1);
             run.area->AddIcon(2);
             run.Look();
             EXPECT_EQ(run.area->Icons(), std::vector<uint32_t>{2});
         },
         {"1 hidden", "2 shown"}, {"hide 1", "hide 1"}, {"1 hidden", "2 shown"}, {"saved", "saved", "area recreated"}},
        {"a shell restart while a hide is on its way: the new area refuses it and the row stays shown",
         [](ManagerRun& run) {
             run.Look();
             run.area->Hang();
             run.manager.Refresh();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.area->Restart();
             run.area->AddIcon(2);
             run.area->Release();
             run.Settle();
         },
         {"1 shown", "2 shown"}, {}, {"1 shown", "2 shown"}, {"saved", "area recreated", "hide refused"}},
        {"an icon the shell lost goes at the second look, and the file follows",
         [](ManagerRun& run) {
             run.Look();
             run.area->LoseIcon(2);
             run.Look();
             run.Look();
         },
         {"1 shown"}, {}, {"1 shown"}, {"saved", "saved"}},
        {"a file held at start is read once free: its hidden record hides the running icon",
         [](ManagerRun& run) {
             run.Look();
             run.Look();   // still held: nothing is written over it
             EXPECT_EQ(Rows(run.manager.Table()), (std::vector<std::string>{"1 shown", "2 shown"}));
             EXPECT_TRUE(run.manager.StateFileHeld());
             run.held.Release();
             run.Look();   // read, merged, and the look after hides the icon
             EXPECT_FALSE(run.manager.StateFileHeld());
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"held", "read", "saved"},
         {"1 hidden"}, true},
        {"a file held at start: a hidden record of the owner's earlier window takes over its icon once read",
         [](ManagerRun& run) {
             run.Look();
             run.held.Release();
             run.Look();
         },
         {"1 hidden", "2 shown"}, {"hide 1"}, {"1 hidden", "2 shown"}, {"held", "read", "saved"},
         {"1 hidden, its program restarted since"}, true},
        {"a file held at start: what the user hid or showed meanwhile wins over it",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(2), Start::Started);
             run.Settle();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
             EXPECT_EQ(run.Toggle(1), Start::Started);
             run.Settle();
             run.held.Release();
             run.Look();
         },
         {"1 shown", "2 hidden", "3 hidden"}, {"hide 2", "hide 1", "show 1"}, {"1 shown", "2 hidden", "3 hidden"},
         {"held", "read", "saved"},
         {"1 hidden", "2 shown", "3 hidden"}, true},
        {"a file held at start: an icon the user forgot meanwhile stays forgotten once it is read",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(2), Start::Started);
             run.Settle();
             run.manager.Forget(run.IdOf(2));
             run.held.Release();
             run.Look();
         },
         {"1 shown"}, {"hide 2"}, {"1 shown"}, {"held", "read", "saved"}, {"1 shown", "2 hidden"}, true},
        {"an exit while the file is still held writes this run's records beside it",
         [](ManagerRun& run) {
             run.Look();
             EXPECT_EQ(run.Toggle(2), Start::Started);
             run.Settle();
             EXPECT_EQ(run.manager.ExitQuestion().path, OwnerPath);
             const StateFileSave save = run.manager.SaveNow();
             EXPECT_TRUE(save.written);
             EXPECT_EQ(SavedRows(save.writtenBeside), (std::vector<std::string>{"1 shown", "2 hidden"}));
             run.held.Release();
         },
         {"1 shown", "2 hidden"}, {"hide 2"}, {"1 hidden"}, {"held", "saved beside"}, {"1 hidden"}, true},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        TempDir dir;
        if (!sequence.earlier.empty()) WriteEarlierRun(dir, "state.xml", sequence.earlier);
        ManagerRun run(dir, "state.xml", sequence.heldAtStart);
        ASSERT_EQ(run.held.Holding(), sequence.heldAtStart);
        run.area->AddIcon(1);
        run.area->AddIcon(2);
        sequence.steps(run);
        EXPECT_EQ(Rows(run.manager.Table()), sequence.rows);
        EXPECT_EQ(run.area->Calls(), sequence.calls);
        EXPECT_EQ(SavedRows(dir.File("state.xml")), sequence.saved);
        EXPECT_EQ(run.view.events, sequence.events);
    }
}

// An installed copy keeps its state file in a folder of the user's and
// merges, once, the one a copy started in another folder left there: for the
// same icon the state file's record wins, the earlier file's others join
// (hidden ones hide their icons), and once a save holds them the earlier file
// is renamed aside, never lost and never merged again.
TEST(IconManager, AnEarlierStateFileJoinsOnceAndIsKeptAside) {
    struct Case {
        const char* name;
        std::vector<std::string> state;     // the state file at start ("" for none)
        std::vector<std::string> earlier;   // the earlier file in the folder "work"
        bool stateHeld;                     // another program holds the state file at the first look
        bool earlierHeld;                   // ... or the earlier file, all the run
        std::vector<std::string> rows;      // the table after the looks, and the state file saved
        std::vector<std::string> calls;
        bool mergedAside;                   // the earlier file was renamed to Quillmere.xml.merged-*
    };
    const std::vector<Case> cases = {
        {"the state file's record wins; the earlier file's other hidden one hides", {"1 shown"},
         {"1 hidden", "2 hidden"}, false, false, {"1 shown", "2 hidden"}, {"hide 2"}, true},
        {"no state file yet: the earlier file's records are the start", {}, {"2 hidden"}, false, false,
         {"2 hidden", "1 shown"}, {"hide 2"}, true},
        {"a held state file: the earlier file joins when it is read", {"1 shown"}, {"2 hidden"}, true, false,
         {"1 shown", "2 hidden"}, {"hide 2"}, true},
        {"a held earlier file is left as it is for the next start", {"1 shown"}, {"2 hidden"}, false, true,
         {"1 shown", "2 shown"}, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        std::filesystem::create_directory(dir.File("work"));
        if (!test.state.empty()) WriteEarlierRun(dir, "state.xml", test.state);
        WriteEarlierRun(dir, "work/Quillmere.xml", test.earlier);
        HeldFile earlierHold(test.earlierHeld ? dir.File("work/Quillmere.xml") : std::string());
        ManagerRun run(dir, "state.xml", test.stateHeld, "work/Quillmere.xml");
        run.area->AddIcon(1);
        run.area->AddIcon(2);
        run.Look();
        run.held.Release();
        run.Look();
        run.Look();
        EXPECT_EQ(Rows(run.manager.Table()), test.rows);
        EXPECT_EQ(run.area->Calls(), test.calls);
        EXPECT_EQ(SavedRows(dir.File("state.xml")), test.rows);

        std::vector<std::string> merged;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("work")))
            if (entry.path().filename().string().rfind("Quillmere.xml.merged-", 0) == 0)
                merged.push_back(entry.path().string());
        EXPECT_EQ(std::filesystem::exists(dir.File("work/Quillmere.xml")), !test.mergedAside);
        ASSERT_EQ(merged.size(), test.mergedAside ? 1u : 0u);
        earlierHold.Release();
        if (test.mergedAside) {
            EXPECT_EQ(SavedRows(merged[0]), test.earlier) << "kept whole";
        }
    }
}

TEST(IconManager, ARefusedSaveIsMadeAtTheNextQuietLook) {
    TempDir dir;
    const std::string folder = dir.File("state");   // not there yet: every save fails
    ManagerRun run(dir, "state/state.xml");
    run.area->AddIcon(1);
    run.Look();
    EXPECT_EQ(run.Toggle(1), IconManager::ToggleStart::Started);
    run.Settle();
    run.Look();   // a quiet look tries again, and fails again
    EXPECT_EQ(run.view.events, (std::vector<std::string>{"save failed", "save failed", "save failed"}));

    std::filesystem::create_directory(folder);
    run.Look();   // nothing changed since, and still the hide is written
    run.Look();   // then nothing more is
    EXPECT_EQ(run.view.events.back(), "saved");
    EXPECT_EQ(run.view.events.size(), 4u);
    EXPECT_EQ(SavedRows(dir.File("state/state.xml")), std::vector<std::string>{"1 hidden"});
}

// A save that waits on a slow disk holds up neither the looks nor the user's
// hides; a change made meanwhile is written after it, as the table is then.
// The disk: the save's working file is a pipe that takes the bytes only
// when the test reads them.
TEST(IconManager, SavesWaitOnTheDiskOffTheWindowsThreadAndInOrder) {
#ifdef _WIN32
    GTEST_SKIP() << "a pipe in place of a file is a test of the native build";
#else
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("state.xml.tmp").c_str(), 0600), 0);
    ManagerRun run(dir, "state.xml");
    run.area->AddIcon(1);
    run.area->AddIcon(2);
    run.manager.Refresh();
    EXPECT_FALSE(run.manager.Settle(300ms)) << "the first save waits on the disk";
    EXPECT_EQ(Rows(run.manager.Table()), (std::vector<std::string>{"1 shown", "2 shown"}));
    EXPECT_EQ(run.Toggle(1), IconManager::ToggleStart::Started);
    EXPECT_FALSE(run.manager.Settle(300ms));
    EXPECT_EQ(run.area->Calls(), std::vector<std::string>{"hide 1"}) << "the hide was made meanwhile";
    EXPECT_TRUE(run.view.events.empty());

    // The disk takes the first save's bytes (a pipe cannot be flushed to a
    // disk: that save fails); the one after writes the hide.
    const int pipe = open(dir.File("state.xml.tmp").c_str(), O_RDONLY);
    ASSERT_GE(pipe, 0);
    std::string first;
    char buffer[4096];
    for (ssize_t got; (got = read(pipe, buffer, sizeof buffer)) > 0;) first.append(buffer, size_t(got));
    close(pipe);
    EXPECT_NE(first.find("<bShow>True</bShow>"), std::string::npos);
    EXPECT_EQ(first.find("<bShow>False</bShow>"), std::string::npos) << "the table as it was when it was saved";
    ASSERT_TRUE(run.manager.Settle(5s));
    EXPECT_EQ(run.view.events, (std::vector<std::string>{"save failed", "saved"}));
    EXPECT_EQ(SavedRows(dir.File("state.xml")), (std::vector<std::string>{"1 hidden", "2 shown"}));
#endif
}

}  // namespace

namespace {

struct RulesView : RecordingView {
    void RulesLoaded(const HideRulesLoad& load) override { rulesLoads.push_back(load.result); }
    std::vector<StateFileLoad> rulesLoads;
};

}  // namespace

// A rule and what it hid outlive the manager: the next run hides the
// program's icons, old and new, and taking the rule away then shows only
// what the rule hid.
TEST(IconManager, HideRulesLiveInTheirOwnFileAcrossRuns) {
    TempDir dir;
    {
        ManagerRun run(dir, "state.xml");
        run.area->AddIcon(1);
        run.area->AddIcon(2);
        run.Look();
        EXPECT_EQ(run.Toggle(2), IconManager::ToggleStart::Started);   // the user's own hide
        run.Settle();
        run.manager.AddHideRule(run.IdOf(1));
        run.Settle();
        run.area->AddIcon(3);   // a new uID of the program
        run.Look();
        EXPECT_EQ(run.area->Calls(), (std::vector<std::string>{"hide 2", "hide 1", "hide 3"}));
        EXPECT_EQ(run.Toggle(1), IconManager::ToggleStart::AskToRemoveRule);
        EXPECT_TRUE(run.manager.SaveNow());
    }
    EXPECT_EQ(SavedRows(dir.File("state.xml")), (std::vector<std::string>{"1 hidden", "2 hidden", "3 hidden"}))
        << "the state file holds ordinary hidden records";
    ManagerRun again(dir, "state.xml");
    for (uint32_t uID : {1u, 2u, 3u, 5u}) again.area->AddIcon(uID);
    again.Look();
    EXPECT_EQ(again.area->Icons(), std::vector<uint32_t>{}) << "every icon of the program is hidden";
    ASSERT_EQ(again.manager.Table().Rules().Count(), 1u);
    again.manager.RemoveHideRule(0);
    again.Settle();
    again.Look();
    EXPECT_EQ(Rows(again.manager.Table()), (std::vector<std::string>{"1 shown", "2 hidden", "3 shown", "5 shown"}));
    EXPECT_EQ(again.area->Icons(), (std::vector<uint32_t>{1, 3, 5}));
}

// A rules file that cannot be read hides nothing, and is kept, not written over.
TEST(IconManager, ADamagedRulesFileHidesNothingAndIsKeptAside) {
    TempDir dir;
    const std::string cut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<HideRules>\r\n\t<Rule>\r\n\t\t<path>C:\\Apps\\Own";
    dir.Write(HideRulesFileName, cut);
    auto area = std::make_shared<FakeArea>();
    RulesView view;
    IconManager manager(area, view, [] {}, ShortPatience());
    manager.Load(dir.File("state.xml"));
    area->AddIcon(1);
    manager.Refresh();
    ASSERT_TRUE(manager.Settle(5s));
    EXPECT_EQ(area->Calls(), std::vector<std::string>{});
    EXPECT_EQ(manager.Table().Rules().Count(), 0u);
    ASSERT_EQ(view.rulesLoads.size(), 1u);
    EXPECT_EQ(view.rulesLoads[0].outcome, StateFileLoad::Outcome::Unreadable);
    ASSERT_FALSE(view.rulesLoads[0].keptAside.empty());
    std::ifstream kept(view.rulesLoads[0].keptAside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), cut);
}

// What the rules file keeps comes back as it was, a path beyond ASCII
// included, whatever the file's UTF-8 makes of it on the way.
TEST(IconManager, TheRulesFileGivesBackItsRules) {
    const char16_t widePath[] = u"C:\\\u7a0b\u5e8f\\App & <1>.exe";
    char ansi[64] = {};
    bool lost = false;
    textsvc::WideToMultiByte(textsvc::CodePageAnsi, 0, widePath, -1, ansi, sizeof ansi, &lost);
    const std::string path = lost ? "C:\\Apps\\App & <1>.exe" : ansi;   // a code page without Chinese: ASCII
    std::vector<HideRule> rules(2);
    rules[0].path = path;
    rules[0].hid = {{path, 7}, {path, 0xFFFFFFFF}};
    rules[1].path = "D:\\Tools\\v2.3\\tool.exe";
    TempDir dir;
    ASSERT_TRUE(WriteHideRulesFile(dir.File(HideRulesFileName), FormatHideRulesFile(rules)));
    const HideRulesLoad load = LoadHideRulesFile(dir.File(HideRulesFileName), LockedFileWait());
    EXPECT_EQ(load.result.outcome, StateFileLoad::Outcome::Read);
    EXPECT_EQ(load.result.cause, StateFileLoad::Cause::None);
    ASSERT_EQ(load.rules.size(), 2u);
    EXPECT_EQ(load.rules[0].path, path);
    EXPECT_EQ(load.rules[0].hid, rules[0].hid);
    EXPECT_EQ(load.rules[1].path, rules[1].path);
    EXPECT_TRUE(load.rules[1].hid.empty());
    EXPECT_EQ(HideRulesPathBeside(dir.File("state.xml")), dir.File(HideRulesFileName));
}

// A rules file another program holds is waited for, never taken for damaged
// nor written over; its rules hide once it is read.
TEST(IconManager, ARulesFileHeldAtStartIsReadOnceFree) {
    TempDir dir;
    std::vector<HideRule> rules(1);
    rules[0].path = OwnerPath;
    const std::string text = FormatHideRulesFile(rules);
    dir.Write(HideRulesFileName, text);
    HeldFile held(dir.File(HideRulesFileName));
    ASSERT_TRUE(held.Holding());
    auto area = std::make_shared<FakeArea>();
    RulesView view;
    IconManager manager(area, view, [] {}, ShortPatience());
    manager.Load(dir.File("state.xml"));
    area->AddIcon(1);
    area->AddIcon(2);
    for (int look = 0; look < 2; ++look) {
        manager.Refresh();
        ASSERT_TRUE(manager.Settle(5s));
    }
    EXPECT_EQ(area->Calls(), std::vector<std::string>{});
    ASSERT_EQ(view.rulesLoads.size(), 1u);
    EXPECT_EQ(view.rulesLoads[0].outcome, StateFileLoad::Outcome::Held);
    held.Release();
    for (int look = 0; look < 2; ++look) {
        manager.Refresh();
        ASSERT_TRUE(manager.Settle(5s));
    }
    EXPECT_EQ(area->Calls(), (std::vector<std::string>{"hide 1", "hide 2"}));
    ASSERT_EQ(view.rulesLoads.size(), 2u);
    EXPECT_EQ(view.rulesLoads[1].outcome, StateFileLoad::Outcome::Read);
    EXPECT_TRUE(std::filesystem::exists(dir.File(HideRulesFileName)));
}
