// The settings reader, hiding and showing, against the host in its mode of a
// taskbar without a toolbar (--settings): it writes the shell's icon settings
// keys, honours the hidden state and reads each key's place. Every program
// here is started by the test and stopped by its process handle.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui_driver.h"
#include "recording_view.h"
#include "saved_state.h"
#include "tray_test_programs.h"
#include "trayicons/shell/system_notification_area.h"

using namespace traytest;

namespace {

const wchar_t* const SettingsKey = L"Control Panel\\NotifyIconSettings";

class SettingsReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = ScratchFolder();
        ASSERT_TRUE(host.Start(folder + L"\\host.log", {L"--settings"})) << "the notification-area host did not come up";
        // Saves go to the test's folder, not to the working directory.
        manager.Load(Narrow(savedstate::StateFilePath(folder)));
    }
    void TearDown() override {
        for (const std::wstring& key : testKeys) RegDeleteKeyW(HKEY_CURRENT_USER, (std::wstring(SettingsKey) + L"\\" + key).c_str());
        host.Stop();
    }

    // One refresh on the program's path: what its look found and asked of the shell.
    RefreshOutcome Refresh() {
        EXPECT_TRUE(SettledRefresh(manager, view)) << "the refresh did not run to its end";
        return view.lastLook;
    }
    // Hides or shows record `index` as the user does; true when the shell took it.
    bool Toggle(size_t index) { return SettledToggle(manager, view, index); }

    // Writes a key of the test's own, as the shell would for an icon of `path`.
    void WriteKey(const std::wstring& id, const std::wstring& path, DWORD uID) {
        HKEY key = nullptr;
        const std::wstring name = std::wstring(SettingsKey) + L"\\" + id;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        testKeys.push_back(id);
        RegSetValueExW(key, L"ExecutablePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       DWORD((path.size() + 1) * sizeof(wchar_t)));
        RegSetValueExW(key, L"UID", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&uID), sizeof uID);
        RegCloseKey(key);
    }

    // Starts a demo owner of `tips`, copied as `exeName`, and reads the area:
    // one record per tip.
    void StartAndRead(DemoIcons& owner, const wchar_t* exeName, const std::vector<std::wstring>& tips,
                      uint32_t callbackMessage = DemoCallbackMessage, uint32_t firstId = 1) {
        const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, exeName);
        ASSERT_TRUE(owner.Start(exe, folder + L"\\" + exeName + L".log", tips, callbackMessage, firstId));
        Refresh();
        ASSERT_EQ(table.Count(), tips.size());
    }

    bool HostHides(uint32_t owner, uint32_t uID, bool hidden) {
        return host.WaitForIcon(owner, uID, [&](const HostIconState& icon) { return icon.hidden == hidden; });
    }

    std::wstring folder;
    TrayHost host;
    std::vector<std::wstring> testKeys;
    std::shared_ptr<SystemNotificationArea> area = std::make_shared<SystemNotificationArea>();
    RecordingView view;
    IconManager manager{area, view, [] {}};
    const TrayIconStateTable& table = manager.Table();
};

TEST_F(SettingsReaderTest, ListsTheIconsOfRunningProgramsWithPathsFirstTooltipsImagesAndPlaces) {
    // One owner under a known folder (the temporary files' AppData), one on
    // another drive (its volume's GUID): both prefixes are resolved.
    const std::wstring copied = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"settings_owner.exe");
    const std::wstring onOtherDrive = ToolPath(L"demo_icons.exe");
    DemoIcons first, second;
    ASSERT_TRUE(first.Start(copied, folder + L"\\first.log", {L"alpha", L"中文提示"}, 0x8001, 5));
    ASSERT_TRUE(second.Start(onOtherDrive, folder + L"\\second.log", {L"beta"}, 0x9123, 1));
    ASSERT_EQ(host.Icons().size(), 3u);
    // A key whose program does not run, as the shell keeps them.
    WriteKey(L"12345678901234567890", L"C:\\nowhere\\gone.exe", 1);

    const RefreshOutcome outcome = Refresh();
    ASSERT_EQ(outcome.state, NotificationAreaState::Read);
    ASSERT_EQ(table.Count(), 3u) << "the key of a program that does not run is not listed";
    const TrayIconState& alpha = table[0];
    EXPECT_EQ(alpha.hWnd, first.Window32());
    EXPECT_EQ(alpha.uID, 5u);
    EXPECT_EQ(AsciiLower(alpha.path), AsciiLower(Narrow(copied)));
    EXPECT_EQ(alpha.tips, "alpha");
    EXPECT_EQ(alpha.uCallbackMessage, 0u) << "this shell does not tell it";
    EXPECT_EQ(alpha.hIcon, 0u);
    EXPECT_EQ(table.RunState(0).place, IconPlace::Overflow) << "never placed by the user";
    ASSERT_EQ(GetACP(), 936u);
    EXPECT_EQ(table[1].tips, "\xD6\xD0\xCE\xC4\xCC\xE1\xCA\xBE");
    EXPECT_EQ(AsciiLower(table[2].path), AsciiLower(Narrow(onOtherDrive)));
    EXPECT_EQ(table[2].hWnd, second.Window32());

    // The images are made of the shell's snapshots: 16 by 16 as the host drew them.
    for (size_t i = 0; i < table.Count(); ++i) {
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(reinterpret_cast<HICON>(WidenHandle(table.RunState(i).image)), &info)) << i;
        BITMAP bitmap = {};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON)) << i;
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    EXPECT_EQ(table.RunState(0).image, table.RunState(2).image) << "one image for one snapshot";

    // A changed tooltip reaches the shell, not its key: the first one stays.
    first.ChangeTip(0);
    ASSERT_TRUE(host.WaitForIcon(first.Window32(), 5, [](const HostIconState& icon) { return icon.tip == "alpha #1"; }));
    Refresh();
    EXPECT_EQ(table[0].tips, "alpha");

    // The owner exits; its keys stay, its records go.
    first.Close();
    Refresh();
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].tips, "beta");
    second.Close();
}

// The key the host wrote for the program whose executable's name is `exeName`; empty when none.
std::wstring KeyOfProgram(const wchar_t* exeName) {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &parent) != ERROR_SUCCESS) return std::wstring();
    std::wstring found;
    wchar_t name[64];
    for (DWORD index = 0; found.empty(); ++index) {
        DWORD length = 64;
        if (RegEnumKeyExW(parent, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        wchar_t path[1024] = {};
        DWORD size = sizeof path - sizeof(wchar_t);
        if (RegGetValueW(parent, name, L"ExecutablePath", RRF_RT_REG_SZ, nullptr, path, &size) == ERROR_SUCCESS &&
            AsciiLower(Narrow(path)).find(AsciiLower(Narrow(exeName))) != std::string::npos)
            found = name;
    }
    RegCloseKey(parent);
    return found;
}

// Live GDI objects of this process: Wine answers GetGuiResources with 0 but
// accepts a GDI handle's bare index. An icon holds two bitmaps.
DWORD GdiObjects() {
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count != 0) return count;
    for (uintptr_t index = 1; index <= 0xFFFF; ++index) count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

// The first tooltip is kept whole beside its ANSI form, which is made in the
// code page the state file declares; and a key whose snapshot keeps changing
// leaves no image behind that nothing uses.
TEST_F(SettingsReaderTest, TheFirstTooltipIsKeptWholeAndChangedSnapshotsLeaveNoImagesBehind) {
    const std::wstring tip = L"\U0001F600 \uD55C\uAD6D\uC5B4 \u4E2D ok";   // 😀 한국어 中 ok
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"settings_wide.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\settings_wide.log", {tip}, DemoCallbackMessage, 1, {L"--wide"}));
    Refresh();
    ASSERT_EQ(table.Count(), 1u);
    const std::u16string wide(tip.begin(), tip.end());
    EXPECT_TRUE(table.RunState(0).wideTips == wide) << Narrow(tip, CP_UTF8);
    EXPECT_EQ(table[0].tips, GetACP() == 936 ? "?? ??? \xD6\xD0 ok" : "?? ??? ? ok");

    // Each look sees another snapshot (bytes after the image's end change
    // nothing of the picture).
    const std::wstring key = KeyOfProgram(L"settings_wide.exe");
    ASSERT_FALSE(key.empty());
    const std::wstring keyPath = std::wstring(SettingsKey) + L"\\" + key;
    std::vector<BYTE> png(65536);
    DWORD size = DWORD(png.size());
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, keyPath.c_str(), L"IconSnapshot", RRF_RT_REG_BINARY, nullptr, png.data(),
                           &size), ERROR_SUCCESS);
    png.resize(size);
    DWORD gdiBefore = 0, handlesBefore = 0;
    for (int look = 0; look < 200; ++look) {
        png.push_back(BYTE(look));
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, keyPath.c_str(), L"IconSnapshot", REG_BINARY, png.data(),
                                  DWORD(png.size())), ERROR_SUCCESS);
        Refresh();
        ASSERT_EQ(table.Count(), 1u);
        if (look == 9) {   // once the look's own allocations are made
            gdiBefore = GdiObjects();
            GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
        }
    }
    const DWORD gdiAfter = GdiObjects();
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    std::printf("190 looks with a new snapshot each: GDI objects %lu -> %lu, handles %lu -> %lu\n",
                (unsigned long)gdiBefore, (unsigned long)gdiAfter, (unsigned long)handlesBefore,
                (unsigned long)handlesAfter);
    // Each image is a colour and a mask bitmap: 190 kept would be 380.
    EXPECT_LE(gdiAfter, gdiBefore + 8);
    EXPECT_LE(handlesAfter, handlesBefore + 8);
    owner.Close();
}

TEST_F(SettingsReaderTest, WithoutASnapshotTheExecutablesIconIsDrawn) {
    const std::wstring exe = CopyProgram(ToolPath(L"demo_icons.exe"), folder, L"no_snapshot.exe");
    DemoIcons owner;
    ASSERT_TRUE(owner.Start(exe, folder + L"\\owner.log", {L"plain"}));
    HostIconState held;
    ASSERT_TRUE(host.FindIcon(owner.Window32(), 1, held));
    const std::wstring key = std::wstring(SettingsKey) + L"\\" + std::to_wstring(held.key);
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"IconSnapshot"), ERROR_SUCCESS);
    Refresh();
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_NE(table.RunState(0).image, 0u);
    EXPECT_NE(table.RunState(0).image, NarrowHandle(LoadIconA(nullptr, MAKEINTRESOURCEA(32512))))
        << "the executable's own icon";
    owner.Close();
}

TEST_F(SettingsReaderTest, HidingAndShowingKeepTheIconWithItsCallback) {
    DemoIcons owner;
    StartAndRead(owner, L"settings_toggled.exe", {L"first", L"second"}, 0x8042, 3);

    ASSERT_TRUE(Toggle(0));
    EXPECT_TRUE(HostHides(owner.Window32(), 3, true));
    EXPECT_EQ(host.Icons().size(), 2u) << "the shell keeps a hidden icon";
    EXPECT_FALSE(HostClick(owner.Window32(), 3, WM_LBUTTONDOWN)) << "drawn nowhere";
    const size_t hides = host.Log().find("state=0x1/0x1");
    // Looks while it stays hidden ask for nothing more.
    for (int look = 0; look < 3; ++look) {
        const RefreshOutcome outcome = Refresh();
        EXPECT_TRUE(outcome.calls.empty()) << look;
        ASSERT_EQ(table.Count(), 2u);
        EXPECT_EQ(table[0].bShow, 0);
    }
    EXPECT_EQ(host.Log().find("state=0x1/0x1", hides + 1), std::string::npos);

    ASSERT_TRUE(Toggle(0));
    EXPECT_TRUE(HostHides(owner.Window32(), 3, false));
    ASSERT_TRUE(HostClick(owner.Window32(), 3, WM_LBUTTONDOWN));
    EXPECT_TRUE(owner.WaitForCallback(3, WM_LBUTTONDOWN)) << "the icon still calls its owner back";

    // An icon the shell does not hold cannot be hidden.
    IconCall unknown = table.IconCallFor(1, IconCall::Hide);
    unknown.icon.uID = 77;
    EXPECT_FALSE(area->MakeCall(unknown));
    owner.Close();
}

TEST_F(SettingsReaderTest, AHiddenIconItsOwnerAddsAgainAfterAShellRestartIsHiddenAgain) {
    DemoIcons owner;
    StartAndRead(owner, L"settings_restart.exe", {L"one", L"two"});
    ASSERT_TRUE(Toggle(1));

    ASSERT_TRUE(HostRestart());
    ASSERT_TRUE(owner.WaitForLog("taskbar created"));
    ASSERT_TRUE(host.WaitForIcon(owner.Window32(), 2, [](const HostIconState& icon) { return !icon.hidden; }))
        << "added again, shown";
    Refresh();
    EXPECT_TRUE(HostHides(owner.Window32(), 2, true)) << "hidden again at the next refresh";
    for (int look = 0; look < 3; ++look) Refresh();
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_EQ(table[1].bShow, 0);
    EXPECT_EQ(table[0].bShow, 1);
    HostIconState shown;
    ASSERT_TRUE(host.FindIcon(owner.Window32(), 1, shown));
    EXPECT_FALSE(shown.hidden);
    owner.Close();
}

TEST_F(SettingsReaderTest, ARestartedOwnerTakesOverItsHiddenRecord) {
    DemoIcons before, after;
    StartAndRead(before, L"settings_heir.exe", {L"kept hidden"});
    const std::wstring exe = folder + L"\\settings_heir.exe";
    ASSERT_TRUE(Toggle(0));

    before.Kill();
    ASSERT_TRUE(after.Start(exe, folder + L"\\after.log", {L"kept hidden"}));
    Refresh();
    EXPECT_TRUE(HostHides(after.Window32(), 1, true));
    Refresh();
    ASSERT_EQ(table.Count(), 1u) << "one row";
    EXPECT_EQ(table[0].hWnd, after.Window32());
    EXPECT_EQ(table[0].bShow, 0);
    after.Close();
}

TEST_F(SettingsReaderTest, MovingAnIconWritesItsPlaceForTheShell) {
    DemoIcons owner;
    StartAndRead(owner, L"settings_place.exe", {L"moved"});
    ASSERT_EQ(table.RunState(0).place, IconPlace::Overflow);
    for (IconPlace place : {IconPlace::Taskbar, IconPlace::Overflow}) {
        ASSERT_TRUE(area->SetIconPlace(table[0], place));
        const char* expected = place == IconPlace::Taskbar ? "taskbar" : "overflow";
        EXPECT_TRUE(host.WaitForIcon(owner.Window32(), 1, [&](const HostIconState& icon) { return icon.place == expected; }))
            << expected;
        const RefreshOutcome outcome = Refresh();
        EXPECT_TRUE(outcome.rowsChanged);
        EXPECT_EQ(table.RunState(0).place, place);
    }
    owner.Close();
}

TEST_F(SettingsReaderTest, AShellThatDoesNotAnswerChangesNothing) {
    DemoIcons owner;
    StartAndRead(owner, L"settings_frozen.exe", {L"kept"});
    ASSERT_TRUE(HostFreeze(3000));
    EXPECT_EQ(Refresh().state, NotificationAreaState::NotAnswering);
    EXPECT_EQ(table.Count(), 1u);
    ASSERT_TRUE(host.WaitForLog("thawed"));
    EXPECT_EQ(Refresh().state, NotificationAreaState::Read);
    EXPECT_EQ(table.Count(), 1u);
    owner.Close();
}

TEST_F(SettingsReaderTest, TwoCopiesOfOneProgramShowingTheSameIconShareItsKeyAndItsRow) {
    DemoIcons first, second;
    StartAndRead(first, L"settings_twice.exe", {L"copy"});
    ASSERT_TRUE(second.Start(folder + L"\\settings_twice.exe", folder + L"\\second.log", {L"copy"}));
    ASSERT_EQ(host.Icons().size(), 2u);
    EXPECT_EQ(host.Icons()[0].key, host.Icons()[1].key);
    Refresh();
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table[0].hWnd, first.Window32()) << "the window found first";
    first.Close();
    second.Close();
}

TEST_F(SettingsReaderTest, WithNeitherKeysNorToolbarTheAreaHasNoToolbar) {
    EXPECT_EQ(Refresh().state, NotificationAreaState::NoToolbar) << "no icon has been shown yet";
    EXPECT_EQ(table.Count(), 0u);
}

}  // namespace
