// The installer's request to close ("TestQuillmere.Exit", sent to the window
// found by its mark): the program closes as its user's close does, saving its
// file, but never waits for an answer; a box of its own that waits for the
// user keeps it, and says so in the answer (and so does a state file it
// cannot write: read_only_folder_test.cpp).
#include "manager_fixture.h"
#include "saved_state.h"

#include "exit_request.h"

#include "app/start/single_instance.h"

namespace {

using namespace managertest;

TEST_F(Manager, TheInstallersRequestClosesWithoutAQuestionUnlessABoxWaits) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"kept hidden"});
    StartManager(1);
    DoubleClickRow(0);
    ASSERT_TRUE(WaitForState(0, "隐藏"));

    // The About box waits for its user: the program stays.
    PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    HWND about = gui::WaitForWindow(program.ProcessId(), L"#32770", L"关于 TestQuillmere", 5000);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(AskToExit(window), ExitRefusedBusyAnswer);
    EXPECT_TRUE(program.Running());
    gui::ClickButton(about, IDOK);
    ASSERT_TRUE(gui::WaitUntilGone(about, 5000));

    // An icon still hidden would ask the user; asked by the installer, the
    // program goes at once, its hidden record saved.
    EXPECT_EQ(AskToExit(window), ExitingIconsHiddenAnswer);
    EXPECT_EQ(gui::WaitForWindow(program.ProcessId(), L"#32770", L"提示", 500), nullptr) << "no question";
    EXPECT_TRUE(program.WaitForExit(15000));
    EXPECT_NE(traytest::ReadWholeFile(savedstate::StateFilePath(folder)).find("<bShow>False</bShow>"),
              std::string::npos);
}

}  // namespace
