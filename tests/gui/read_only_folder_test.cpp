// The program when its state folder refuses writes for a while, as a full or
// write-protected drive does: a change it could not save is saved once the
// folder takes writes again, with nothing else changing, and a hard kill then
// loses nothing; asked to close by the installer meanwhile, it stays. Run through read_only_folder.sh, which gives the folder.
#include "exit_request.h"
#include "manager_fixture.h"
#include "saved_state.h"

#include "app/start/single_instance.h"

#include <cstdlib>

namespace {

using namespace managertest;

TEST_F(Manager, ASaveTheFolderRefusedIsMadeOnceItTakesWritesWithNoNewChange) {
    const char* readOnly = std::getenv("QUILLMERE_READ_ONLY_FOLDER");
    if (!readOnly) GTEST_SKIP() << "needs the folder of read_only_folder.sh";
    const std::wstring stateFolder = traytest::WindowsPathOf(readOnly);
    const std::wstring stateFile = savedstate::StateFilePath(stateFolder);
    const std::string hiddenOne = "<tips>one</tips>\r\n    <bShow>False</bShow>";

    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2, {L"/statedir", stateFolder});
    DoubleClickRow(RowOfTip("one"));
    ASSERT_TRUE(WaitForState(RowOfTip("one"), "隐藏"));
    HWND notice = GetDlgItem(window, IDC_AREA_NOTICE);
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) != FALSE; }, 5000)) << "the failed save is said";
    EXPECT_EQ(GetFileAttributesW(stateFile.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing could be written";
    // Asked to close by the installer, it stays rather than lose the hide,
    // without a question.
    EXPECT_EQ(AskToExit(window), ExitRefusedUnsavedAnswer);
    EXPECT_EQ(gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 500), nullptr);
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(IsWindowVisible(window));

    // The folder takes writes again; the user does nothing more.
    const std::wstring writable = traytest::WindowsPathOf((std::string(readOnly) + ".writable").c_str());
    HANDLE flag = CreateFileW(writable.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(flag, INVALID_HANDLE_VALUE);
    CloseHandle(flag);
    ASSERT_TRUE(gui::WaitFor([&] { return traytest::ReadWholeFile(stateFile).find(hiddenOne) != std::string::npos; },
                             10000))
        << "the hide is saved at a refresh, with no new change";
    ASSERT_TRUE(gui::WaitFor([&] { return IsWindowVisible(notice) == FALSE; }, 5000)) << "the line goes";

    program.Kill();
    ASSERT_TRUE(program.WaitForExit(5000));
    EXPECT_NE(traytest::ReadWholeFile(stateFile).find(hiddenOne), std::string::npos) << "a hard kill loses nothing";
}

}  // namespace
