// What a load makes of every kind of state file: the outcome, the records the
// table holds, and what becomes of the file. A file that gives no records is
// moved aside and one read only after repairs, a loss or a doubt about its
// encoding is copied aside, once, never replacing a file kept earlier;
// nothing is replaced before it is kept.
#include "trayicons/model/tray_icon_state.h"

#include "held_file.h"
#include "platform/file_error.h"
#include "trayicons/state_file/state_file_keeping.h"
#include "platform/text_services.h"
#include "state_file_samples.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace statefiles;
using Outcome = StateFileLoad::Outcome;
using Cause = StateFileLoad::Cause;

bool Ansi936() { return textsvc::AnsiCodePage() == 936; }

// Another program's hold on the file while the load runs.
enum class Hold { None, ReleasedAtFirstPause, Throughout };
// What the folder holds afterwards beside the state file.
enum class Kept { Nothing, Moved, Copied };

struct LoadCase {
    std::string what;
    std::optional<std::string> bytes;   // no value: no file
    Outcome outcome;
    Cause cause;
    Kept kept;
    std::vector<TrayIconState> records;
    Hold hold = Hold::None;
    bool keptNameTaken = false;   // other files hold the names a kept file gets first
    int loads = 1;                // loads in a row, as starts that never saved
};

const TrayIconState First = Record("C:\\first.exe", "first tip", 0, 0x10001, 0x20001, 7, 0x8001);
const TrayIconState Second = Record("C:\\second.exe", "second tip", 1, 0x10002, 0x20002, 8, 0x8002);

// The state file the program writes for the two records.
std::string Written() {
    TrayIconStateTable table;
    table.Append(First);
    table.Append(Second);
    return FormatStateFile(table);
}

// `file` without the line of `field` in its first record.
std::string WithoutField(const std::string& file, const std::string& field) {
    const size_t start = file.rfind("\r\n", file.find("<" + field + ">")) + 2;
    return file.substr(0, start) + file.substr(file.find("\r\n", start) + 2);
}

// `file` with the children of its first record in the reverse order.
std::string FirstRecordReversed(const std::string& file) {
    const size_t open = file.find("<TrayIconState>") + 17;
    const size_t close = file.find("  </TrayIconState>");
    std::vector<std::string> lines;
    for (size_t at = open; at < close;) {
        const size_t end = file.find("\r\n", at) + 2;
        lines.insert(lines.begin(), file.substr(at, end - at));
        at = end;
    }
    std::string reversed;
    for (const std::string& line : lines) reversed += line;
    return file.substr(0, open) + reversed + file.substr(close);
}

// The record that a file missing `field` in it gives: the field empty or 0,
// but a missing bShow reads as shown (a record without a path is not loaded).
TrayIconState WithoutValue(TrayIconState state, const std::string& field) {
    if (field == "tips") state.tips.clear();
    if (field == "bShow") state.bShow = 1;
    if (field == "hWnd") state.hWnd = 0;
    if (field == "hIcon") state.hIcon = 0;
    if (field == "uID") state.uID = 0;
    if (field == "uCallbackMessage") state.uCallbackMessage = 0;
    return state;
}

// What an editor leaves of the program's GB2312 file when it saves it as
// UTF-8: every byte the same but the texts, now UTF-8 (without a mark).
std::string EditorsUtf8Copy(const std::string& path, const std::string& tips) {
    TrayIconStateTable table;
    table.Append(Record("PATH", "TIPS", 0, 0x10001, 0x20001, 7, 0x8001));
    std::string file = FormatStateFile(table);
    file.replace(0, file.find("\r\n") + 2, Head);
    file.replace(file.find("PATH"), 4, path);
    file.replace(file.find("TIPS"), 4, tips);
    return file;
}

// The program's own file of a record whose tooltip is `tips`.
std::string OwnFile(const std::string& tips) {
    TrayIconStateTable table;
    table.Append(Record("C:\\a.exe", tips, 0, 1));
    return FormatStateFile(table);
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(20);
    std::string bytes(count, '\0');
    for (char& b : bytes) b = char(random());
    return bytes;
}

std::vector<LoadCase> LoadCases() {
    const std::string written = Written();
    const std::string withRecords = RecordText("0x1") + RecordText("0x2");
    const TrayIconState plain1 = Record("C:\\a.exe", "tip", 1, 1);
    const TrayIconState plain2 = Record("C:\\a.exe", "tip", 1, 2);
    auto declaring = [&](const std::string& encoding, const std::string& tips) {
        return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<TrayIconStates>\r\n" +
               "<TrayIconState><path>C:\\a.exe</path><tips>" + tips +
               "</tips><hWnd>0x1</hWnd></TrayIconState>\r\n</TrayIconStates>\r\n";
    };
    const std::string utf8Chinese = "\xE4\xB8\xAD\xE6\x96\x87";   // 中文 in UTF-8
    const std::string gbkChinese = "\xD6\xD0\xCE\xC4";               // 中文 in GBK
    // 中文软件, 离线 and 离线模式 in UTF-8 and in GBK.
    const std::string utf8Software = "\xE4\xB8\xAD\xE6\x96\x87\xE8\xBD\xAF\xE4\xBB\xB6";
    const std::string utf8Offline = "\xE7\xA6\xBB\xE7\xBA\xBF";
    const std::string utf8OfflineMode = utf8Offline + "\xE6\xA8\xA1\xE5\xBC\x8F";
    const std::string gbkSoftware = "\xD6\xD0\xCE\xC4\xC8\xED\xBC\xFE";
    const std::string gbkOffline = "\xC0\xEB\xCF\xDF";
    const std::string gbkOfflineMode = gbkOffline + "\xC4\xA3\xCA\xBD";
    // Valid UTF-8 and text of the ANSI code page: 茅 on 936, "Ã© â€™" on 1252.
    const std::string ownTips = Ansi936() ? "\xC3\xA9" : "\xC3\xA9 \xE2\x80\x99";

    std::vector<LoadCase> cases = {
        {"missing", std::nullopt, Outcome::Missing, Cause::None, Kept::Nothing, {}},
        {"read", written, Outcome::Read, Cause::None, Kept::Nothing, {First, Second}},
        {"empty", "", Outcome::Read, Cause::None, Kept::Nothing, {}},
        {"no records", StateFile(""), Outcome::Read, Cause::None, Kept::Nothing, {}},
        {"UTF-16LE with a mark", "\xFF\xFE" + Utf16Le(StateFile(withRecords)), Outcome::Read, Cause::None,
         Kept::Nothing, {plain1, plain2}},
        {"children in another order", FirstRecordReversed(written), Outcome::Read, Cause::None, Kept::Nothing,
         {First, Second}},
        {"repaired: a stray '<' between the records",
         StateFile(RecordText("0x1") + "<\r\n" + RecordText("0x2")), Outcome::Read, Cause::Repaired,
         Kept::Copied, {plain1, plain2}, Hold::None, false, 3},
        {"cut inside the last field's end tag",
         written.substr(0, written.rfind("</uCallbackMessage>") + 9), Outcome::Read, Cause::Repaired,
         Kept::Copied, {First, Second}},
        {"cut inside the last field's value", written.substr(0, written.rfind("</uCallbackMessage>") - 2),
         Outcome::Read, Cause::Repaired, Kept::Copied, {First, WithoutValue(Second, "uCallbackMessage")}},
        // Nothing but "False" hides: a cut record, an empty or an edited
        // value leaves its icon alone.
        {"cut before the second record's <bShow>", written.substr(0, written.find("<bShow>", written.find("second"))),
         Outcome::Read, Cause::Repaired, Kept::Copied, {First, Record(Second.path, Second.tips, 1, 0, 0, 0, 0)}},
        {"<bShow> empty, or neither True nor False",
         StateFile(RecordText("0x1", "") + RecordText("0x2", "maybe") + RecordText("0x3", "false") +
                   RecordText("0x4", "False")),
         Outcome::Read, Cause::None, Kept::Nothing,
         {Record("C:\\a.exe", "tip", 1, 1), Record("C:\\a.exe", "tip", 1, 2), Record("C:\\a.exe", "tip", 1, 3),
          Record("C:\\a.exe", "tip", 0, 4)}},
        {"an empty <path>", StateFile(RecordText("0x1", "False", "") + RecordText("0x2")), Outcome::Read, Cause::None,
         Kept::Nothing, {plain2}},
        {"locked, then free", written, Outcome::Read, Cause::None, Kept::Nothing, {First, Second},
         Hold::ReleasedAtFirstPause},
        {"held throughout: only held, not damaged", written, Outcome::Held, Cause::Locked, Kept::Nothing, {},
         Hold::Throughout},
        {"an encoding not known", declaring("x-unknown", "tip"), Outcome::Read, Cause::EncodingDoubt, Kept::Copied,
         {Record("C:\\a.exe", "tip", 1, 1, 0, 0, 0)}},
        // UTF-8 under the declaration of a code page is read as UTF-8, as
        // the records hold it in the ANSI code page; its original is kept.
        {"UTF-8 declaring GB2312", declaring("GB2312", utf8Chinese), Outcome::Read, Cause::EncodingDoubt,
         Kept::Copied, {Record("C:\\a.exe", Ansi936() ? gbkChinese : "??", 1, 1, 0, 0, 0)}},
        // The UTF-8 bytes pair into GBK characters too (涓枃杞欢\绂荤嚎).
        {"an editor's UTF-8 copy of a GB2312 file",
         EditorsUtf8Copy("C:\\Program Files\\" + utf8Software + "\\" + utf8Offline + ".exe", utf8OfflineMode),
         Outcome::Read, Cause::EncodingDoubt, Kept::Copied,
         {Record(Ansi936() ? "C:\\Program Files\\" + gbkSoftware + "\\" + gbkOffline + ".exe"
                           : "C:\\Program Files\\????\\??.exe",
                 Ansi936() ? gbkOfflineMode : "????", 0, 0x10001, 0x20001, 7, 0x8001)}},
        {"UTF-8 declaring windows-1252", declaring("windows-1252", "caf\xC3\xA9"), Outcome::Read,
         Cause::EncodingDoubt, Kept::Copied,
         {Record("C:\\a.exe", Ansi936() ? "caf\xA8\xA6" : "caf\xE9", 1, 1, 0, 0, 0)}},
        // The program's own file whose tooltip is UTF-8 by chance: "Ã© â€™"
        // stays as saved on code page 1252; on 936, 茅 is read as é.
        {"the program's own file, its tooltip UTF-8 too", OwnFile(ownTips), Outcome::Read,
         Ansi936() ? Cause::EncodingDoubt : Cause::None, Ansi936() ? Kept::Copied : Kept::Nothing,
         {Record("C:\\a.exe", Ansi936() ? "\xA8\xA6" : ownTips, 0, 1)}, Hold::None, false, 3},
        {"a failed conversion", declaring("UTF-32", "tip"), Outcome::Unreadable, Cause::ConversionFailed,
         Kept::Moved, {}},
        {"a lossy conversion: GBK declaring UTF-8", declaring("UTF-8", gbkChinese), Outcome::Read,
         Cause::ConversionLoss, Kept::Copied, {Record("C:\\a.exe", "????", 1, 1, 0, 0, 0)}},
        {"repaired, its kept name taken by another file",
         StateFile(RecordText("0x1") + "<\r\n" + RecordText("0x2")), Outcome::Read, Cause::Repaired, Kept::Copied,
         {plain1, plain2}, Hold::None, true},
        {"random bytes", RandomBytes(3000), Outcome::Unreadable, Cause::NoRecordList, Kept::Moved, {}},
        {"records without TrayIconStates", std::string(Head) + "<Other>\r\n" + withRecords + "</Other>\r\n",
         Outcome::Unreadable, Cause::NoRecordList, Kept::Moved, {}},
    };
    for (const char* field : {"path", "tips", "bShow", "hWnd", "hIcon", "uID", "uCallbackMessage"}) {
        std::vector<TrayIconState> records = {WithoutValue(First, field), Second};
        if (std::string(field) == "path") records.erase(records.begin());
        cases.push_back({std::string("the first record without ") + field, WithoutField(written, field),
                         Outcome::Read, Cause::None, Kept::Nothing, records});
    }
    return cases;
}

// The names a file kept now gets first, for this second and the few after
// it, taken by files of other bytes.
std::map<std::string, std::string> TakeKeptNames(const char* label) {
    std::map<std::string, std::string> taken;
    const std::time_t now = std::time(nullptr);
    for (std::time_t second = now; second < now + 5; ++second) {
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&second));
        const std::string name = std::string(StateFileName) + "." + label + "-" + stamp;
        taken[name] = "another program's file";
        statefiles::WriteBytes(name, taken[name]);
    }
    return taken;
}

// The folder's files other than the state file, by name, with their bytes.
std::map<std::string, std::string> KeptFiles() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name != StateFileName) files[name] = ReadBytes(name);
    }
    return files;
}

const std::regex UnreadableName("Quillmere\\.xml\\.unreadable-[0-9]{8}-[0-9]{6}(-[0-9]+)?");
const std::regex RepairedName("Quillmere\\.xml\\.repaired-[0-9]{8}-[0-9]{6}(-[0-9]+)?");

TEST(StateFileLoad, EveryKindOfFile) {
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.what);
        TempDir dir(true);
        if (c.bytes) dir.Write(StateFileName, *c.bytes);
        const std::map<std::string, std::string> before =
            c.keptNameTaken ? TakeKeptNames(c.kept == Kept::Moved ? "unreadable" : "repaired")
                            : std::map<std::string, std::string>();
        HeldFile hold(c.hold == Hold::None ? std::string() : StateFileName);
        ASSERT_EQ(hold.Holding(), c.hold != Hold::None);
        int pauses = 0;
        LockedFileWait wait;
        wait.pause = [&](int) {
            ++pauses;
            if (c.hold == Hold::ReleasedAtFirstPause) hold.Release();
        };

        TrayIconStateTable table;
        table.Append(Record("C:\\before.exe", "", 1, 1));   // the load starts from an empty table
        const StateFileLoad load = table.LoadStateFile(wait);
        // Later starts keep nothing again: the copy made keeps the same bytes.
        for (int again = 1; again < c.loads; ++again) {
            EXPECT_EQ(table.LoadStateFile(wait).keptAside, load.keptAside);
        }
        EXPECT_EQ(load.outcome, c.outcome);
        EXPECT_EQ(load.cause, c.cause);
        EXPECT_EQ(load.NotClean(), c.outcome == Outcome::Read && c.cause != Cause::None);
        if (c.outcome == Outcome::Read) {
            EXPECT_EQ(load.reason, "") << "nothing failed";
        }
        EXPECT_EQ(pauses, c.hold == Hold::None ? 0 : c.hold == Hold::Throughout ? wait.attempts - 1 : 1);
        ASSERT_EQ(table.Count(), c.records.size());
        for (size_t i = 0; i < c.records.size(); ++i) ExpectSameRecord(table[i], c.records[i]);

        // What becomes of the file, once nothing holds it.
        hold.Release();
        std::map<std::string, std::string> kept = KeptFiles();
        for (const auto& file : before) {
            EXPECT_EQ(kept[file.first], file.second) << "a file kept earlier stays";
            kept.erase(file.first);
        }
        const bool stays = c.bytes && c.kept != Kept::Moved;
        EXPECT_EQ(std::filesystem::exists(StateFileName), stays);
        if (stays) {
            EXPECT_EQ(ReadBytes(StateFileName), *c.bytes) << "the original is untouched";
        }
        if (c.kept == Kept::Nothing) {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(load.keptAside, "");
        } else {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(load.keptAside, kept.begin()->first);
            EXPECT_TRUE(std::regex_match(load.keptAside, c.kept == Kept::Moved ? UnreadableName : RepairedName))
                << load.keptAside;
            EXPECT_EQ(kept.begin()->second, *c.bytes) << "the original bytes are kept";
        }

    }
}

TEST(StateFileLoad, ReasonIsTheSystemsTextForTheFailure) {
    TempDir dir(true);
    dir.Write(StateFileName, Written());
    TrayIconStateTable table;
    {
        HeldFile hold(StateFileName);
        LockedFileWait wait;
        wait.attempts = 1;
        EXPECT_EQ(table.LoadStateFile(wait).reason, filesys::FileErrorText(filesys::ErrorSharingViolation));
    }
    EXPECT_EQ(table.LoadStateFile().reason, "");

    // A folder where the file goes cannot be opened; it is no state file and
    // stays where it is.
    std::filesystem::remove(StateFileName);
    std::filesystem::create_directory(StateFileName);
    const StateFileLoad folder = table.LoadStateFile();
    EXPECT_EQ(folder.outcome, Outcome::Unreadable);
    EXPECT_EQ(folder.cause, Cause::NotOpened);
    EXPECT_EQ(folder.reason, filesys::FileErrorText(filesys::ErrorAccessDenied));
    EXPECT_EQ(folder.keptAside, "");
    EXPECT_TRUE(std::filesystem::is_directory(StateFileName));
    EXPECT_TRUE(KeptFiles().empty());
}

// Only a file that is gone needs no keeping. A folder that cannot be reached
// (a network drive away) still holds the file: keeping it failed, so no save
// may replace it.
TEST(StateFileLoad, KeepingFailsWhenTheFolderCannotBeReached) {
    TempDir dir(true);
    struct Case {
        std::string what;
        std::string path;
        unsigned error;
    };
    const std::vector<Case> cases = {
        {"a file that is gone", dir.File(StateFileName), 0},
        {"a folder that is gone", dir.File("away") + "/" + StateFileName, filesys::ErrorPathNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (StateFileKeeping how : {StateFileKeeping::MoveAside, StateFileKeeping::CopyAside}) {
            const filesys::KeptFile kept = KeepStateFile(c.path, how);
            EXPECT_EQ(kept.error, c.error);
            EXPECT_EQ(kept.path, "");
        }
    }
}

// Files kept within the same second get names of their own.
TEST(StateFileLoad, KeptFilesNeverReplaceEarlierOnes) {
    TempDir dir(true);
    std::map<std::string, std::string> expected;
    for (int round = 0; round < 3; ++round) {
        const std::string unreadable = "unreadable " + std::to_string(round);
        dir.Write(StateFileName, unreadable);
        TrayIconStateTable table;
        const StateFileLoad moved = table.LoadStateFile();
        EXPECT_TRUE(std::regex_match(moved.keptAside, UnreadableName)) << moved.keptAside;
        EXPECT_EQ(moved.reason, "") << "a name taken before is no failure to keep";
        EXPECT_EQ(table.KeepingBeforeSave(), StateFileKeeping::Nothing);
        expected[moved.keptAside] = unreadable;

        const std::string repaired = Written().substr(0, 300 + size_t(round));
        dir.Write(StateFileName, repaired);
        const StateFileLoad copied = table.LoadStateFile();
        EXPECT_TRUE(std::regex_match(copied.keptAside, RepairedName)) << copied.keptAside;
        EXPECT_EQ(copied.reason, "");
        EXPECT_EQ(table.KeepingBeforeSave(), StateFileKeeping::Nothing);
        expected[copied.keptAside] = repaired;
        std::filesystem::remove(StateFileName);
    }
    EXPECT_EQ(KeptFiles(), expected);
}

// A file held through the load is neither kept aside nor written over: this
// run's records go to a file of their own beside it (never replacing an
// earlier one), and the file is read as it was once it is free.
TEST(StateFileLoad, AFileHeldThroughTheLoadIsLeftAsItIsAndReadOnceFree) {
    TempDir dir(true);
    const std::string original = Written();
    dir.Write(StateFileName, original);
    HeldFile hold(StateFileName);
    LockedFileWait wait;
    wait.pause = [](int) {};
    TrayIconStateTable table;
    const StateFileLoad load = table.LoadStateFile(wait);
    ASSERT_EQ(load.outcome, Outcome::Held);
    EXPECT_EQ(load.keptAside, "");
    EXPECT_EQ(table.KeepingBeforeSave(), StateFileKeeping::Nothing);

    table.Append(Record("C:\new.exe", "hidden in this run", 0, 0x30));
    const std::regex BesideName("Quillmere\\.xml\\.this-run-[0-9]{8}-[0-9]{6}(-[0-9]+)?");
    std::map<std::string, std::string> beside;
    for (int round = 0; round < 2; ++round) {
        const StateFileSave save = WriteStateFileBeside(StateFileName, FormatStateFile(table));
        EXPECT_TRUE(save.written);
        EXPECT_TRUE(std::regex_match(save.writtenBeside, BesideName)) << save.writtenBeside;
        beside[save.writtenBeside] = FormatStateFile(table);
    }
    hold.Release();
    EXPECT_EQ(KeptFiles(), beside) << "two files of their own, nothing else";
    EXPECT_EQ(ReadBytes(StateFileName), original);

    const StateFileLoad free = table.LoadStateFile(wait);
    EXPECT_EQ(free.outcome, Outcome::Read);
    ASSERT_EQ(table.Count(), 2u);
    ExpectSameRecord(table[0], First);
    ExpectSameRecord(table[1], Second);
}

}  // namespace
