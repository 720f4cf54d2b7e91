// The rules of a refresh and of the user's actions, with made-up snapshots of
// the notification area: owners that add hidden icons again, restart, exit;
// the shell restarting; programs away at a reboot.
#include "trayicons/model/exit_rule.h"
#include "trayicons/shell/common/process_ids.h"
#include "trayicons/model/tray_icon_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include <string>
#include <vector>

namespace {

// Icon and Record fall back on AppPath, and Snapshot lists both programs as running, so a test
// spells out a path or a running list just where its case turns on one.
const char* const AppPath = "C:\\Apps\\Owner.exe";
const char* const OtherPath = "C:\\Apps\\Other.exe";

// The values agree with Record's for the same window, uID and path, apart from the tooltip and the
// icon handle. Those two differ on purpose, so a test can see whether a snapshot reached the
// record.
NotificationAreaIcon Icon(uint32_t hWnd, uint32_t uID, const std::string& path = AppPath,
                          const std::string& tips = "tip") {
    NotificationAreaIcon icon;
    icon.path = path;
    icon.tips = tips;
    icon.hWnd = hWnd;
    icon.uID = uID;
    icon.uCallbackMessage = 0x8001;
    // The handle is derived from the uID, so a test can tell which icon's handle a record took:
    // uID 1 gives 0x101, uID 2 gives 0x102.
    icon.hIcon = 0x100 + uID;
    return icon;
}

// Stands for a record from an earlier run. Its tooltip "saved tip" and handle 0x55 match nothing
// that Icon makes, so either value still standing after a snapshot means that the record was not
// updated.
TrayIconState Record(uint32_t hWnd, uint32_t uID, int32_t show, const std::string& path = AppPath) {
    TrayIconState state;
    state.path = path;
    state.tips = "saved tip";
    state.bShow = show;
    state.hWnd = hWnd;
    state.hIcon = 0x55;
    state.uID = uID;
    state.uCallbackMessage = 0x8001;
    return state;
}

// A snapshot in which `icons` are in the notification area, their owners'
// windows live, and the programs of `running` run.
NotificationAreaSnapshot Snapshot(const std::vector<NotificationAreaIcon>& icons,
                                  std::vector<std::string> running = {AppPath, OtherPath}, uint64_t area = 1) {
    NotificationAreaSnapshot snapshot;
    snapshot.state = NotificationAreaState::Read;
    // Two snapshots with different numbers here stand for two different toolbars, which is how a
    // test shows a shell restart that nobody announced.
    snapshot.areaIdentity = area;
    snapshot.icons = icons;
    snapshot.runningPaths = std::move(running);
    // A window is alive for the table if it has an entry here. Icons of one window share an entry,
    // and a window without an icon in the list gets none and so counts as gone; a test that needs
    // such a window alive adds it by hand afterwards.
    for (const NotificationAreaIcon& icon : icons) snapshot.windowOwners[icon.hWnd] = icon.path;
    return snapshot;
}

// The part of an IconCall that the tests compare: what is done to which icon. The other fields of
// the icon are left out, so a differing tooltip or handle does not make two calls unequal.
struct Call {
    IconCall::Action action;
    uint32_t hWnd, uID;
    bool operator==(const Call& other) const {
        return action == other.action && hWnd == other.hWnd && uID == other.uID;
    }
};
// Lets googletest print a call readably when a comparison fails, for example "hide 10/1". It has
// to stand in the namespace of Call to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << (call.action == IconCall::Show ? "show " : "hide ") << call.hWnd << "/" << call.uID;
}

// Keeps the order in which the calls were made, so comparing the result with a vector checks the
// order as well as the calls.
std::vector<Call> Calls(const std::vector<IconCall>& made) {
    std::vector<Call> calls;
    for (const IconCall& call : made) calls.push_back({call.action, call.icon.hWnd, call.icon.uID});
    return calls;
}
std::vector<Call> Calls(const RefreshOutcome& outcome) { return Calls(outcome.calls); }

// hWnd/uID/shown of every record, in table order.
std::vector<std::string> Rows(const TrayIconStateTable& table) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < table.Count(); ++i) {
        const TrayIconState& state = table[i];
        // A nonzero bShow reads as shown. Window and uID alone do not make a row unique: two
        // programs' records can both read "10/1", as the test of lost characters expects.
        rows.push_back(std::to_string(state.hWnd) + "/" + std::to_string(state.uID) + (state.bShow ? " shown" : " hidden"));
    }
    return rows;
}

using Rows_ = std::vector<std::string>;

TEST(RefreshRules, NewIconsAreAppendedAndSeenIconsUpdatedInPlace) {
    TrayIconStateTable table;
    // The table starts empty, so the three icons become records in snapshot order. They are
    // already in the area, so no call to the shell is due.
    RefreshOutcome outcome = table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2), Icon(20, 1, OtherPath)}));
    EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "10/2 shown", "20/1 shown"}));
    EXPECT_TRUE(outcome.rowsChanged);
    EXPECT_TRUE(outcome.calls.empty());
    // The id names the record for as long as it lives, while the revision moves on when something
    // drawn in its row changes. The steps below check the two against each other: a new tooltip
    // changes the revision and leaves the id.
    const uint32_t firstId = table.RunState(0).id;
    const uint32_t revision = table.RunState(0).revision;

    outcome = table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2), Icon(20, 1, OtherPath)}));
    EXPECT_FALSE(outcome.rowsChanged) << "nothing changed, nothing to draw";
    EXPECT_EQ(table.RunState(0).revision, revision);

    outcome = table.ApplySnapshot(Snapshot({Icon(10, 1, AppPath, "new tip"), Icon(10, 2), Icon(20, 1, OtherPath)}));
    EXPECT_TRUE(outcome.rowsChanged);
    EXPECT_EQ(table[0].tips, "new tip");
    EXPECT_EQ(table.RunState(0).id, firstId);
    EXPECT_NE(table.RunState(0).revision, revision);

    // Two tooltips outside the ANSI code page differ only in the shell's form.
    for (const std::u16string wide : {u"smile \U0001F600", u"smile \U0001F601"}) {
        // The ANSI tooltip is the same in both passes. In the second one nothing but wideTips
        // differs from the look before, so a comparison of the ANSI text alone would miss the
        // change and leave the old row on the screen.
        NotificationAreaIcon smiling = Icon(10, 1, AppPath, "smile ??");
        smiling.wideTips = wide;
        const uint32_t before = table.RunState(0).revision;
        outcome = table.ApplySnapshot(Snapshot({smiling, Icon(10, 2), Icon(20, 1, OtherPath)}));
        EXPECT_TRUE(outcome.rowsChanged);
        EXPECT_NE(table.RunState(0).revision, before);
        EXPECT_EQ(table.RunState(0).wideTips, wide);
    }
    EXPECT_EQ(table.IndexOfId(table.RunState(2).id), 2u);
    // An id that no record has gives the count, one past the last index, so a caller must compare
    // with Count() before using the result as an index.
    EXPECT_EQ(table.IndexOfId(9999), table.Count());
}

TEST(RefreshRules, HiddenStaysHiddenWhenItsOwnerAddsItAgain) {
    TrayIconStateTable table;
    table.Append(Record(10, 1, 0));
    table.Append(Record(10, 2, 1));
    // Both icons are in the area, but 10/1 is recorded as hidden. Its presence means that the
    // owner added it again, so it is hidden once more, while the shown 10/2 needs no call.
    const RefreshOutcome outcome =
        table.ApplySnapshot(Snapshot({Icon(10, 1, AppPath, "added again"), Icon(10, 2)}));
    EXPECT_EQ(Calls(outcome), (std::vector<Call>{{IconCall::Hide, 10, 1}}));
    EXPECT_EQ(Rows(table), (Rows_{"10/1 hidden", "10/2 shown"}));
    EXPECT_EQ(table[0].tips, "added again");
    // Record gave 0x55 and Icon(10, 1) gives 0x100 + 1, so the record follows the owner's current
    // handle even while the icon is hidden.
    EXPECT_EQ(table[0].hIcon, 0x101u) << "the owner's handle is kept for showing it again";
}

// A hidden record passes to a new window when three things hold together: the old window is gone,
// the path is the same apart from letter case, and the uID is the same. Each of the last three
// cases breaks one of them, and the icon then gets a row of its own.
TEST(RefreshRules, HiddenRecordFollowsItsRestartedProgram) {
    struct Case {
        const char* name;
        NotificationAreaIcon icon;
        bool oldWindowLives;
        Rows_ rows;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"new window, same path in other letter case, same uID", Icon(30, 1, "c:\\apps\\OWNER.EXE"), false,
         {"30/1 hidden"}, {{IconCall::Hide, 30, 1}}},
        {"another uID is another icon", Icon(30, 2), false, {"10/1 hidden", "30/2 shown"}, {}},
        {"another program", Icon(30, 1, OtherPath), false, {"10/1 hidden", "30/1 shown"}, {}},
        {"the old window still lives: a second icon of the program", Icon(30, 1), true,
         {"10/1 hidden", "30/1 shown"}, {}},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        table.Append(Record(10, 1, 0));
        // The snapshot knows just the new icon's window 30, so the record's window 10 counts as
        // gone unless the next line brings it back.
        NotificationAreaSnapshot snapshot = Snapshot({c.icon});
        if (c.oldWindowLives) snapshot.windowOwners[10] = AppPath;
        const RefreshOutcome outcome = table.ApplySnapshot(snapshot);
        EXPECT_EQ(Rows(table), c.rows) << c.name;
        EXPECT_EQ(Calls(outcome), c.calls) << c.name;
        // The case that expects a call is the one in which the record is taken over. Row 0 must
        // then carry the new window's values but keep the path in its own spelling, not
        // "c:\apps\OWNER.EXE".
        if (c.calls.size() == 1) {
            EXPECT_EQ(table[0].uCallbackMessage, c.icon.uCallbackMessage);
            EXPECT_EQ(table[0].tips, c.icon.tips);
            EXPECT_EQ(table[0].hIcon, c.icon.hIcon);
            EXPECT_EQ(table[0].path, AppPath) << "the record keeps its path";
            EXPECT_TRUE(table.RunState(0).ownerAlive);
        }
    }
}

// Two programs in folders whose names the ANSI code page cannot hold
// ("C:\Apps\가\App.exe", "C:\Apps\나\App.exe") both read "C:\Apps\?\App.exe"
// there; their short forms tell them apart where the volume keeps them.
TEST(RefreshRules, APathWithALostCharacterNeverHandsOneProgramsRecordToAnother) {
    const std::string lost = "C:\\Apps\\?\\App.exe";
    const std::u16string ga = u"C:\\Apps\\\uAC00\\App.exe", na = u"C:\\Apps\\\uB098\\App.exe";
    // Each icon made here has uID 1, so the window, the ANSI path and the whole path are what is
    // left to decide whether it belongs to the record.
    auto icon = [](uint32_t hWnd, const std::string& path, const std::u16string& whole) {
        NotificationAreaIcon made = Icon(hWnd, 1, path);
        made.widePath = whole;
        return made;
    };
    struct Case {
        const char* name;
        std::string recordPath;
        std::u16string recordWhole;   // what this run knows of the record's path
        NotificationAreaIcon icon;
        Rows_ rows;
        std::vector<Call> calls;
    };
    // A path with a lost character proves nothing by itself, so the whole paths must be known and
    // equal before a record changes hands. This holds even where window and uID both match: in the
    // fourth case 10/1 stays hidden and a second 10/1 is added as shown.
    const Case cases[] = {
        {"known only with \"?\" (from the file): no restarted program takes it over", lost, u"",
         icon(30, lost, ga), {"10/1 hidden", "30/1 shown"}, {}},
        {"known whole: the other program's restart takes nothing over", lost, ga, icon(30, lost, na),
         {"10/1 hidden", "30/1 shown"}, {}},
        {"known whole: its own program's restart takes it over", lost, ga, icon(30, lost, ga), {"30/1 hidden"},
         {{IconCall::Hide, 30, 1}}},
        {"at the record's window, the other program's icon is not its icon", lost, ga, icon(10, lost, na),
         {"10/1 hidden", "10/1 shown"}, {}},
        {"at the record's window, its own program's icon is hidden again", lost, ga, icon(10, lost, ga),
         {"10/1 hidden"}, {{IconCall::Hide, 10, 1}}},
        {"short forms: the same program takes its record over", "C:\\Apps\\AC00~1\\App.exe", ga,
         icon(30, "C:\\Apps\\AC00~1\\App.exe", ga), {"30/1 hidden"}, {{IconCall::Hide, 30, 1}}},
        {"short forms: the other program does not", "C:\\Apps\\AC00~1\\App.exe", ga,
         icon(30, "C:\\Apps\\B098~1\\App.exe", na), {"10/1 hidden", "30/1 shown"}, {}},
        {"the \"?\" of a long path's prefix is no lost character", "\\\\?\\C:\\Apps\\App.exe", u"",
         icon(30, "\\\\?\\C:\\Apps\\App.exe", u""), {"30/1 hidden"}, {{IconCall::Hide, 30, 1}}},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        TrayIconRunState run;
        // The whole path travels in the run state beside the record, not in the record. An empty
        // one means that this run has not learned it yet.
        run.widePath = c.recordWhole;
        table.Append(Record(10, 1, 0, c.recordPath), run);
        const RefreshOutcome outcome = table.ApplySnapshot(Snapshot({c.icon}, {c.icon.path}));
        EXPECT_EQ(Rows(table), c.rows) << c.name;
        EXPECT_EQ(Calls(outcome), c.calls) << c.name;
        // The last row belongs to the icon just seen, whether its record was taken over, hidden
        // again or appended. In each case the run state must end up with that icon's whole path,
        // since later looks depend on it to tell the programs apart.
        EXPECT_EQ(table.RunState(table.Count() - 1).widePath, c.icon.widePath) << c.name << ": the path kept whole";
    }
}

// Hidden records outlive their icon and their program, because nothing else remembers that the
// icon is to be hidden. Shown records need a running program, and go even while their icon is
// still in the list if the program's path is not among the running ones.
TEST(RefreshRules, WhatStaysWhenIconsOrProgramsAreGone) {
    struct Case {
        const char* name;
        TrayIconState record;
        std::vector<NotificationAreaIcon> icons;
        std::vector<std::string> running;
        bool stays;
    };
    const Case cases[] = {
        {"hidden, program not running (a reboot)", Record(10, 1, 0), {}, {}, true},
        {"hidden, program running", Record(10, 1, 0), {}, {AppPath}, true},
        {"shown, program not running", Record(10, 1, 1), {Icon(10, 1)}, {OtherPath}, false},
        {"shown, icon gone, program running (a ghost)", Record(10, 1, 1), {}, {AppPath}, false},
        {"shown, icon there, path running in other case", Record(10, 1, 1), {Icon(10, 1)}, {"C:\\APPS\\owner.exe"}, true},
        {"shown, owner cannot be opened: its icon still counts", Record(10, 1, 1), {Icon(10, 1, "")}, {AppPath}, true},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        table.Append(c.record);
        // In the ghost case there are no icons, so window 10 has no entry among the owners and the
        // record goes at this first look. With a living window it would get a second one, as the
        // next test shows.
        table.ApplySnapshot(Snapshot(c.icons, c.running));
        EXPECT_EQ(table.Count(), c.stays ? 1u : 0u) << c.name;
    }
}

TEST(RefreshRules, AShownIconMissingWhileItsOwnerLivesGoesAtTheSecondLook) {
    // A shell that empties its toolbar just before it restarts, for one look.
    TrayIconStateTable table;
    table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2)}));
    // Icon 10/1 keeps window 10 among the living ones, so 10/2 is missing while its owner still
    // runs.
    NotificationAreaSnapshot missing = Snapshot({Icon(10, 1)});
    // First look without 10/2: it is kept, since one empty reading may come from a shell about to
    // restart.
    table.ApplySnapshot(missing);
    EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "10/2 shown"}));
    // Seeing the icon sets its count of misses back. The looks below are then miss one, which
    // keeps the row, and miss two, which removes it; without the reset the row would already go at
    // miss one.
    table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2)}));
    table.ApplySnapshot(missing);
    EXPECT_EQ(table.Count(), 2u) << "the count starts again when the icon is seen";
    table.ApplySnapshot(missing);
    EXPECT_EQ(Rows(table), (Rows_{"10/1 shown"}));
}

TEST(RefreshRules, OwnIconIsNeverListedAndIconsWithoutPathAreNeverAppended) {
    TrayIconStateTable table;
    // An icon whose path could not be read starts no record, although such an icon is enough to
    // keep a record that already exists, as the "owner cannot be opened" case above expects.
    table.ApplySnapshot(Snapshot({Icon(10, 128, "C:\\x\\TestQuillmere.exe"), Icon(11, 1, ""), Icon(12, 1)}));
    EXPECT_EQ(Rows(table), (Rows_{"12/1 shown"}));
}

TEST(RefreshRules, WithoutAReadableAreaNothingChanges) {
    for (NotificationAreaState state : {NotificationAreaState::NoShell, NotificationAreaState::NoToolbar,
                                        NotificationAreaState::Unreadable, NotificationAreaState::NoLiveOwners,
                                        NotificationAreaState::NotAnswering}) {
        TrayIconStateTable table;
        table.Append(Record(10, 1, 1));
        table.Append(Record(20, 1, 0, OtherPath));
        // Apart from the state, this snapshot is left as constructed, with no icons, windows or
        // programs filled in. Taken at its word it would make the shown record 10/1 a ghost, so
        // the state has to be checked before the lists are used.
        NotificationAreaSnapshot snapshot;
        snapshot.state = state;
        const RefreshOutcome outcome = table.ApplySnapshot(snapshot);
        EXPECT_EQ(outcome.state, state);
        EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "20/1 hidden"}));
        EXPECT_FALSE(outcome.rowsChanged);
    }
}

TEST(RefreshRules, WithoutAProcessListNoProgramIsTakenForGone) {
    TrayIconStateTable table;
    table.ApplySnapshot(Snapshot({Icon(10, 1)}));
    NotificationAreaSnapshot snapshot = Snapshot({Icon(10, 1)}, {});
    // With this flag off, the empty list of running programs means "not known" rather than
    // "nothing runs". Otherwise 10/1 would be dropped although its icon is in the area.
    snapshot.processesListed = false;
    table.ApplySnapshot(snapshot);
    EXPECT_EQ(table.Count(), 1u);
}

// A shell restart: one owner adds its icons back, one does not, one has
// exited; a hidden icon must stay hidden throughout.
TEST(RefreshRules, ShellRestartAddsBackWhatOwnersDidNot) {
    // The table can learn of a restart in two ways: by being told through NoteShellRestarted, or
    // by finding another areaIdentity, here 2 after 1. Both must lead to the same calls and rows.
    for (bool announced : {true, false}) {
        TrayIconStateTable table;
        table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(20, 1, OtherPath), Icon(30, 1), Icon(40, 1)}));
        // Index 3 is 40/1, the last of the four icons just appended. The next look no longer has
        // it in the area, and the record stays because it is hidden.
        table.CommitToggle(3, true);   // hidden by the user (and taken out of the area)
        table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(20, 1, OtherPath), Icon(30, 1)}));
        ASSERT_EQ(table.Count(), 4u);

        // The new area is empty at first. Window 30 has exited meanwhile.
        if (announced) table.NoteShellRestarted();
        NotificationAreaSnapshot empty = Snapshot({}, {AppPath, OtherPath}, 2);
        // An empty icon list yields no windows, so the living ones are set by hand. Window 30 is
        // left out to stand for the owner that exited; 20 and 40 still live without an icon in the
        // area.
        empty.windowOwners = {{10, AppPath}, {20, OtherPath}, {40, AppPath}};
        RefreshOutcome outcome = table.ApplySnapshot(empty);
        // The flag reports a restart that this look discovered. After an announcement the table
        // already knows, so it stays false.
        EXPECT_EQ(outcome.areaRecreated, !announced) << "a new toolbar window is a restart too";
        EXPECT_TRUE(outcome.calls.empty()) << "owners get time first";
        EXPECT_EQ(table.Count(), 4u) << "nothing is taken for a ghost while owners add their icons back";

        // Owner 10 adds its icon back, and the hidden one with it.
        NotificationAreaSnapshot partly = Snapshot({Icon(10, 1), Icon(40, 1)}, {AppPath, OtherPath}, 2);
        // Window 20 lives but its icon is missing, which is what makes it due for adding back.
        // Window 30 is in neither list, so its record is dropped without a call.
        partly.windowOwners[20] = OtherPath;
        outcome = table.ApplySnapshot(partly);
        // The hide comes before the show, although 20/1 stands above 40/1 in the table.
        EXPECT_EQ(Calls(outcome), (std::vector<Call>{{IconCall::Hide, 40, 1}, {IconCall::Show, 20, 1}}))
            << (announced ? "announced" : "seen");
        EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "20/1 shown", "40/1 hidden"}))
            << "the exited owner's record goes, the others stay";

        // The added icon is there at the next look; one that did not come back goes.
        outcome = table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(20, 1, OtherPath)}, {AppPath, OtherPath}, 2));
        EXPECT_TRUE(outcome.calls.empty());
        EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "20/1 shown", "40/1 hidden"}));
        // Neither the icon nor window 20 is in this snapshot, so the shown record goes at once.
        // The hidden 40/1 stays although its window is missing too.
        outcome = table.ApplySnapshot(Snapshot({Icon(10, 1)}, {AppPath, OtherPath}, 2));
        EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "40/1 hidden"}));
    }
}

// The shell without a toolbar: its reader knows no callback messages or icon
// handles (0), makes the images itself, tells each icon's place, and finds
// hidden icons still there.
NotificationAreaIcon SettingsIcon(uint32_t hWnd, uint32_t uID, bool likelyStillHidden = false,
                                  IconPlace place = IconPlace::Overflow, const std::string& path = AppPath) {
    NotificationAreaIcon icon = Icon(hWnd, uID, path, "first tip");
    icon.uCallbackMessage = 0;
    icon.hIcon = 0;
    // Derived from the uID so that the reader's image can be told from one set by SetImage: uID 1
    // gives 0x701.
    icon.image = 0x700 + uID;
    icon.place = place;
    icon.likelyStillHidden = likelyStillHidden;
    return icon;
}

NotificationAreaSnapshot SettingsSnapshot(const std::vector<NotificationAreaIcon>& icons, uint64_t area = 1) {
    NotificationAreaSnapshot snapshot = Snapshot(icons, {AppPath, OtherPath}, area);
    // Marks the zero callback messages as not known. The table needs this to keep from adding an
    // icon back with a message that the owner never gave.
    snapshot.callbacksKnown = false;
    snapshot.tooltipsCurrent = false;
    return snapshot;
}

TEST(RefreshRules, OnAShellThatKeepsHiddenIconsOnlyOnesItShowsAreHiddenAgain) {
    struct Case {
        const char* name;
        NotificationAreaIcon icon;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {"still hidden since our hide", SettingsIcon(10, 1, true), {}},
        {"shown: added again by its owner, or our hide was long ago", SettingsIcon(10, 1, false),
         {{IconCall::Hide, 10, 1}}},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        TrayIconState hidden = Record(10, 1, 0);
        // The saved record comes from the same kind of shell, so it has no callback message either
        // and agrees with the icon in that field.
        hidden.uCallbackMessage = 0;
        table.Append(hidden);
        // Clears whatever the setup left to be saved, so the check at the end sees the refresh
        // alone.
        table.TakeUnsavedChange();
        const RefreshOutcome outcome = table.ApplySnapshot(SettingsSnapshot({c.icon}));
        EXPECT_EQ(Calls(outcome), c.calls) << c.name;
        EXPECT_EQ(Rows(table), (Rows_{"10/1 hidden"})) << c.name;
        // Hiding an icon again does not change which icons are remembered as hidden, so neither
        // case may ask for a save.
        EXPECT_FALSE(table.TakeUnsavedChange()) << c.name;
    }
}

TEST(RefreshRules, OnAShellThatKeepsHiddenIconsARestartedProgramTakesOverItsHiddenRecord) {
    TrayIconStateTable table;
    table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1), SettingsIcon(10, 2)}));
    table.CommitToggle(1, true);   // 10/2 hidden
    table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1), SettingsIcon(10, 2, true)}));
    ASSERT_EQ(Rows(table), (Rows_{"10/1 shown", "10/2 hidden"}));

    // The program restarts with window 30; the shell drops the dead window's icons.
    const RefreshOutcome outcome = table.ApplySnapshot(SettingsSnapshot({SettingsIcon(30, 1), SettingsIcon(30, 2)}));
    EXPECT_EQ(Calls(outcome), (std::vector<Call>{{IconCall::Hide, 30, 2}}));
    EXPECT_EQ(Rows(table), (Rows_{"30/2 hidden", "30/1 shown"})) << "one row per icon";
    // The shell now reports 30/2 as still hidden, so the hide made a moment ago is not repeated.
    EXPECT_TRUE(Calls(table.ApplySnapshot(SettingsSnapshot({SettingsIcon(30, 1), SettingsIcon(30, 2, true)}))).empty());
    EXPECT_EQ(Rows(table), (Rows_{"30/2 hidden", "30/1 shown"}));
    EXPECT_EQ(table[0].uCallbackMessage, 0u);
    EXPECT_EQ(table[0].hIcon, 0u);
}

TEST(RefreshRules, WithoutCallbackMessagesNothingIsAddedBackAfterAShellRestart) {
    TrayIconStateTable table;
    table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1), SettingsIcon(20, 1, false, IconPlace::Overflow, OtherPath),
                                          SettingsIcon(40, 1)}));
    // Index 2 is 40/1.
    table.CommitToggle(2, true);   // hidden
    table.NoteShellRestarted();
    // Owner 10 adds its icon back, owner 20 does not; 40's hidden icon comes back shown.
    for (int look = 0; look < 4; ++look) {
        NotificationAreaSnapshot snapshot = SettingsSnapshot({SettingsIcon(10, 1), SettingsIcon(40, 1)}, 2);
        // Owner 20 lives without its icon, the situation in which a toolbar shell would get a show
        // call. Here a show would fail the comparison below, and the record has to go instead.
        snapshot.windowOwners[20] = OtherPath;
        const RefreshOutcome outcome = table.ApplySnapshot(snapshot);
        for (const Call& call : Calls(outcome)) EXPECT_EQ(call, (Call{IconCall::Hide, 40, 1})) << look;
    }
    EXPECT_EQ(Rows(table), (Rows_{"10/1 shown", "40/1 hidden"})) << "the icon that did not come back is no ghost";
}

TEST(RefreshRules, TheReadersImageAndThePlaceAreTakenAndRedrawTheRow) {
    TrayIconStateTable table;
    table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1)}));
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.RunState(0).image, 0x701u);
    EXPECT_EQ(table.RunState(0).place, IconPlace::Overflow);
    EXPECT_EQ(table[0].tips, "first tip");
    table.TakeUnsavedChange();
    const uint32_t revision = table.RunState(0).revision;

    // Nothing but the place differs from the look before. It is drawn in the row, so the revision
    // changes, but it is not stored, so no save is due.
    RefreshOutcome outcome = table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1, false, IconPlace::Taskbar)}));
    EXPECT_TRUE(outcome.rowsChanged);
    EXPECT_EQ(table.RunState(0).place, IconPlace::Taskbar);
    EXPECT_NE(table.RunState(0).revision, revision);
    EXPECT_FALSE(table.TakeUnsavedChange()) << "the place is not in the file";

    // No image from the reader: the adapter's stays.
    table.SetImage(0, 0x999);
    NotificationAreaIcon plain = SettingsIcon(10, 1, false, IconPlace::Taskbar);
    // An image of 0 means that the reader made none. It must not replace the 0x999 set just above,
    // or the row would lose its picture at the next look.
    plain.image = 0;
    outcome = table.ApplySnapshot(SettingsSnapshot({plain}));
    EXPECT_FALSE(outcome.rowsChanged);
    EXPECT_EQ(table.RunState(0).image, 0x999u);
    EXPECT_EQ(Snapshot({Icon(10, 1)}).icons[0].place, IconPlace::Unknown) << "the toolbar shells tell no place";
}

// Which changes write the state file at once: those of which icons are
// hidden or remembered; a tooltip or an icon handle alone waits.
TEST(SaveOnChange, OnlyChangesOfWhatTheFileRemembersAskForASave) {
    struct Case {
        const char* change;
        // The indexes used by the cases follow the order of the appends below: 0 is the shown
        // 10/1, 1 the hidden 10/2, 2 the hidden 30/1.
        std::function<void(TrayIconStateTable&)> apply;
        bool saves;
    };
    // Each case starts from: 10/1 shown, 10/2 hidden and seen again, 30/1
    // hidden while its program is away.
    const NotificationAreaIcon quiet[] = {Icon(10, 1), Icon(10, 2)};
    // The cases' lambdas capture this by reference, so it has to be declared before them and live
    // until the last one has run.
    const std::vector<NotificationAreaIcon> same(std::begin(quiet), std::end(quiet));
    const Case cases[] = {
        {"a quiet refresh", [&](TrayIconStateTable& t) { t.ApplySnapshot(Snapshot(same)); }, false},
        {"a new tooltip", [&](TrayIconStateTable& t) {
             t.ApplySnapshot(Snapshot({Icon(10, 1, AppPath, "new tip"), Icon(10, 2)}));
         }, false},
        {"a new icon handle", [&](TrayIconStateTable& t) {
             NotificationAreaIcon animated = Icon(10, 1);
             animated.hIcon = 0x999;
             t.ApplySnapshot(Snapshot({animated, Icon(10, 2)}));
         }, false},
        {"an area that cannot be read", [&](TrayIconStateTable& t) {
             NotificationAreaSnapshot hung;
             hung.state = NotificationAreaState::NotAnswering;
             t.ApplySnapshot(hung);
         }, false},
        {"a refused hide", [&](TrayIconStateTable& t) { t.CommitToggle(0, false); }, false},
        {"a hide", [&](TrayIconStateTable& t) { t.CommitToggle(0, true); }, true},
        {"a show", [&](TrayIconStateTable& t) { t.CommitToggle(1, true); }, true},
        {"a forget", [&](TrayIconStateTable& t) { t.Remove(2); }, true},
        {"a new icon", [&](TrayIconStateTable& t) {
             t.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2), Icon(20, 1, OtherPath)}));
         }, true},
        {"a shown icon gone with its program", [&](TrayIconStateTable& t) {
             // Window 10 still has an entry through 10/2, but AppPath is not among the running
             // programs, so the shown 10/1 goes at this look. The hidden 10/2 stays.
             t.ApplySnapshot(Snapshot({Icon(10, 2)}, {OtherPath}));
         }, true},
        {"a restarted program taking over its hidden record", [&](TrayIconStateTable& t) {
             // Window 30 has no entry here, so 31/1, with the same path and uID, takes over its
             // hidden record. The record's new window is a change worth saving, unlike a new
             // tooltip.
             t.ApplySnapshot(Snapshot({Icon(10, 1), Icon(10, 2), Icon(31, 1, OtherPath)}));
         }, true},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        table.Append(Record(10, 1, 1));
        table.Append(Record(10, 2, 0));
        table.Append(Record(30, 1, 0, OtherPath));
        // This look replaces the saved tooltip and handle of 10/1 and 10/2 with the icons' own, so
        // the quiet refresh later has no difference left to find.
        table.ApplySnapshot(Snapshot(same));
        // Reading the flag also clears it, so whatever the setup changed is not counted against
        // the case.
        table.TakeUnsavedChange();
        c.apply(table);
        EXPECT_EQ(table.TakeUnsavedChange(), c.saves) << c.change;
        EXPECT_FALSE(table.TakeUnsavedChange()) << c.change << ": asked for once";
    }
}

// A hide rule, from the row menu to taking it away: the program's icons are
// hidden whatever their uID and however many copies run, and taking the rule
// away shows what it hid, not what the user hid by hand.
TEST(HideRulesAtLooks, EveryIconOfTheProgramUntilTheRuleGoes) {
    TrayIconStateTable table;
    table.Append(Record(10, 1, 1));
    table.Append(Record(10, 2, 0));   // hidden by the user before the rule
    table.Append(Record(20, 1, 1, OtherPath));
    table.ApplySnapshot(Snapshot({Icon(10, 1), Icon(20, 1, OtherPath)}));

    // The rule covers both icons of the program, but 10/2 is already hidden, so the one call is
    // for 10/1.
    EXPECT_EQ(Calls(table.AddHideRule(0)), (std::vector<Call>{{IconCall::Hide, 10, 1}}));
    EXPECT_EQ(Rows(table), (Rows_{"10/1 hidden", "10/2 hidden", "20/1 shown"}));
    EXPECT_TRUE(table.AddHideRule(1).empty()) << "one rule per program";
    EXPECT_EQ(table.DecideToggle(0), ToggleAction::AskToRemoveRule) << "a double-click never undoes the rule";
    EXPECT_EQ(table.DecideToggle(1), ToggleAction::AskToRemoveRule);
    EXPECT_EQ(table.ExitQuestionRecord(), nullptr) << "hidden for good asks nothing at the exit";

    // The program restarts and picks a new uID: its icon takes over the
    // record the rule hid, and is hidden at once.
    NotificationAreaSnapshot restarted = Snapshot({Icon(30, 7), Icon(20, 1, OtherPath)});
    EXPECT_EQ(Calls(table.ApplySnapshot(restarted)), (std::vector<Call>{{IconCall::Hide, 30, 7}}));
    EXPECT_EQ(Rows(table), (Rows_{"30/7 hidden", "10/2 hidden", "20/1 shown"}));

    // A second copy runs beside it.
    NotificationAreaSnapshot second = Snapshot({Icon(40, 7), Icon(20, 1, OtherPath)});
    // The first copy's icon is hidden and so not in the area, but its window lives. That keeps
    // 30/7 from being taken over, and the second copy gets a row of its own, hidden in the same
    // look.
    second.windowOwners[30] = AppPath;
    EXPECT_EQ(Calls(table.ApplySnapshot(second)), (std::vector<Call>{{IconCall::Hide, 40, 7}}));
    EXPECT_EQ(Rows(table), (Rows_{"30/7 hidden", "10/2 hidden", "20/1 shown", "40/7 hidden"}));
    ASSERT_EQ(table.Rules().Count(), 1u);
    EXPECT_EQ(table.Rules()[0].hid.size(), 1u) << "the copies share the path and uID that stand for both";

    // The rule holds one entry, path and uID 7, and it matches the rows of both copies, so both
    // are shown. The user's 10/2 has another uID and stays hidden.
    EXPECT_EQ(Calls(table.RemoveHideRule(0)),
              (std::vector<Call>{{IconCall::Show, 30, 7}, {IconCall::Show, 40, 7}}));
    EXPECT_EQ(Rows(table), (Rows_{"30/7 shown", "10/2 hidden", "20/1 shown", "40/7 shown"}));
    // Window 10 is gone since the restart, so with the rule away the toggle offers to forget the
    // icon rather than to show it.
    EXPECT_EQ(table.DecideToggle(1), ToggleAction::AskToForget) << "the user's own hide is the user's again";
}

TEST(HideRulesAtLooks, ARuleOutlivesAnUpdateIntoANewVersionFolder) {
    const std::string before = "C:\\Users\\u\\app\\app-1.0.9\\App.exe";
    const std::string after = "C:\\Users\\u\\app\\app-1.0.10\\App.exe";
    // Differs from the program's folder in a letter, "apx" for "app", and not just in the version
    // number, so the rule must not reach it.
    const std::string lookAlike = "C:\\Users\\u\\app\\apx-1.0.10\\App.exe";
    TrayIconStateTable table;
    table.Append(Record(10, 1, 1, before));
    table.ApplySnapshot(Snapshot({Icon(10, 1, before)}, {before}));
    EXPECT_EQ(table.AddHideRule(0).size(), 1u);
    // The updated program starts from its new folder; another program that
    // only looks alike is left alone.
    const RefreshOutcome outcome =
        table.ApplySnapshot(Snapshot({Icon(30, 2, after), Icon(31, 2, lookAlike)}, {after, lookAlike}));
    EXPECT_EQ(Calls(outcome), (std::vector<Call>{{IconCall::Hide, 30, 2}}));
    EXPECT_EQ(Rows(table), (Rows_{"30/2 hidden", "31/2 shown"}));
    // A takeover across version folders moves the record to the new path, unlike a takeover that
    // differs in letter case, where the record keeps its own.
    EXPECT_EQ(table[0].path, after);
    EXPECT_EQ(table.RemoveHideRule(0).size(), 1u);
    EXPECT_EQ(Rows(table), (Rows_{"30/2 shown", "31/2 shown"}));
}

// Where the shell keeps hidden icons (the settings reader), a rule's hide is
// the icon's hidden state: made once, not again while the shell keeps it.
TEST(HideRulesAtLooks, OnAShellThatKeepsHiddenIconsTheRuleHidesEachNewIconOnce) {
    TrayIconStateTable table;
    table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1)}));
    EXPECT_EQ(Calls(table.AddHideRule(0)), (std::vector<Call>{{IconCall::Hide, 10, 1}}));
    // The shell still keeps 10/1 hidden, so there is no call for it. 10/2 is new and falls under
    // the rule, so it is hidden at its first look.
    EXPECT_EQ(Calls(table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1, true), SettingsIcon(10, 2)}))),
              (std::vector<Call>{{IconCall::Hide, 10, 2}}));
    EXPECT_TRUE(table.ApplySnapshot(SettingsSnapshot({SettingsIcon(10, 1, true), SettingsIcon(10, 2, true)}))
                    .calls.empty());
    EXPECT_EQ(Rows(table), (Rows_{"10/1 hidden", "10/2 hidden"}));
}

TEST(UserActions, ToggleDecisions) {
    struct Case {
        const char* name;
        TrayIconState record;
        bool ownerAlive;
        ToggleAction action;
    };
    const Case cases[] = {
        {"shown", Record(10, 1, 1), true, ToggleAction::Hide},
        {"hidden, owner runs", Record(10, 1, 0), true, ToggleAction::Show},
        {"hidden, owner gone", Record(10, 1, 0), false, ToggleAction::AskToForget},
        {"the shell's own", Record(10, 1, 1, "C:\\Program Files\\Internet EXPLORER\\x.exe"), true, ToggleAction::Refuse},
        {"this program's own", Record(10, 1, 0, "C:\\a\\testQuillmere.exe"), false, ToggleAction::Refuse},
    };
    for (const Case& c : cases) {
        TrayIconStateTable table;
        table.Append(c.record);
        // The owner is known by window and path. An empty map leaves window 10 without an owner,
        // which turns a hidden record from Show into AskToForget.
        table.UpdateOwners(c.ownerAlive ? WindowOwners{{10, c.record.path}} : WindowOwners{});
        // Refusal is decided before the state is looked at: the shell's own icon would otherwise
        // give Hide and this program's own AskToForget. Both paths are matched without regard to
        // letter case.
        EXPECT_EQ(table.DecideToggle(0), c.action) << c.name;
    }
}

TEST(UserActions, ToggleChangesTheRecordOnlyWhenTheShellAccepts) {
    TrayIconStateTable table;
    table.Append(Record(10, 1, 1));
    // The second argument tells whether the shell accepted the change. A refusal leaves the record
    // as it was, so the table does not drift from what is on the screen.
    table.CommitToggle(0, false);
    EXPECT_EQ(table[0].bShow, 1);
    table.CommitToggle(0, true);
    EXPECT_EQ(table[0].bShow, 0);
    // The call names no target state: it flips the record, so a second accepted toggle shows the
    // icon again.
    table.CommitToggle(0, true);
    EXPECT_EQ(table[0].bShow, 1);
}

TEST(UserActions, ExitQuestionNamesTheFirstHiddenIconThatCouldStillBeShown) {
    TrayIconStateTable table;
    table.Append(Record(10, 1, 1));
    table.Append(Record(20, 1, 0, "C:\\away.exe"));   // its program does not run
    table.Append(Record(30, 1, 0));
    table.Append(Record(40, 1, 0));
    // Window 20's handle now belongs to another program.
    table.UpdateOwners({{10, AppPath}, {20, OtherPath}, {30, AppPath}, {40, AppPath}});
    // An assertion that stops the test, since the next line dereferences the pointer.
    ASSERT_NE(table.ExitQuestionRecord(), nullptr);
    EXPECT_EQ(table.ExitQuestionRecord()->hWnd, 30u);
    const ClosingQuestion question = HiddenIconExitQuestion(table);
    EXPECT_EQ(question.kind, ClosingQuestion::Kind::HiddenIcon);
    EXPECT_EQ(question.path, AppPath) << "one question, about that icon";
    table.UpdateOwners({{10, AppPath}});
    EXPECT_EQ(table.ExitQuestionRecord(), nullptr);
    EXPECT_FALSE(HiddenIconExitQuestion(table)) << "nothing could be shown: nothing to ask";
    const ClosingQuestion failed = FailedSaveExitQuestion("C:\\state\\Quillmere.xml");
    EXPECT_EQ(failed.kind, ClosingQuestion::Kind::FailedSave);
    EXPECT_EQ(failed.path, "C:\\state\\Quillmere.xml");
    // The windows of all four records are listed, although the last UpdateOwners named 10 alone: a
    // window that was gone must be asked about again to find out whether it is back.
    EXPECT_EQ(table.OwnerWindows(), (std::vector<uint32_t>{10, 20, 30, 40}));
}

// A list that fills the buffer exactly cannot be told from one that was cut off, so 1024 processes
// take a second call and 1023 do not. The expected counts fit a buffer of 1024 ids that doubles:
// 5000 processes need 1024, 2048, 4096 and then 8192, four calls.
TEST(ProcessIds, TheBufferGrowsUntilTheEnumerationLeavesRoomOver) {
    struct Case {
        uint32_t processes;
        size_t calls;
    };
    for (const Case& c : {Case{3, 1}, Case{1023, 1}, Case{1024, 2}, Case{1500, 2}, Case{5000, 4}}) {
        size_t calls = 0;
        std::vector<uint32_t> ids;
        const bool listed = CollectProcessIds(
            [&](uint32_t* buffer, uint32_t bytes, uint32_t* returned) {
                ++calls;
                const uint32_t room = bytes / 4, filled = std::min(room, c.processes);
                for (uint32_t i = 0; i < filled; ++i) buffer[i] = 4 * (i + 1);
                *returned = filled * 4;
                return true;
            },
            ids);
        EXPECT_TRUE(listed);
        // Checks that the unused rest of the buffer was cut off, and stops the test before back()
        // would be called on an empty vector.
        ASSERT_EQ(ids.size(), c.processes);
        // The ids are 4, 8, 12 and so on, so the last one proves that the list came through to its
        // end: 1500 processes end with 6000.
        EXPECT_EQ(ids.back(), 4 * c.processes);
        EXPECT_EQ(calls, c.calls) << c.processes;
    }
    // Starts with an old entry to show that a failed enumeration empties the list instead of
    // leaving earlier ids to be taken for running processes.
    std::vector<uint32_t> ids = {1};
    EXPECT_FALSE(CollectProcessIds([](uint32_t*, uint32_t, uint32_t*) { return false; }, ids));
    EXPECT_TRUE(ids.empty());
}

}  // namespace
