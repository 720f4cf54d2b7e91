#include "trayicons/shell/toolbar/shell_layout_check.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellLayoutCheck, OnlyA32BitBuildOn64BitWindowsWithAToolbarNeedsTheWideEdition) {
    struct Case { size_t pointerBytes; bool wow64, toolbar; EditionCheck expected; };
    const Case cases[] = {
        {4, false, true, EditionCheck::Fits},              // 32-bit Windows
        {4, true, true, EditionCheck::NeedsWideEdition},   // 32-bit build on 64-bit Windows 7 to 10
        {4, true, false, EditionCheck::Fits},              // 32-bit build on Windows 11: the settings are read
        {8, false, true, EditionCheck::Fits},              // 64-bit build on 64-bit Windows
        {8, false, false, EditionCheck::Fits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEdition(c.pointerBytes, c.wow64, c.toolbar), c.expected)
            << c.pointerBytes << " " << c.wow64 << " " << c.toolbar;
}

TEST(ShellLayoutCheck, AToolbarWhoseEveryButtonFailsIsUnreadableNotEmpty) {
    struct Case { bool tray, toolbar; size_t buttons, unreadable, ownerless; NotificationAreaState expected; };
    const Case cases[] = {
        {false, false, 0, 0, 0, NotificationAreaState::NoShell},
        {true, false, 0, 0, 0, NotificationAreaState::NoToolbar},
        {true, true, 0, 0, 0, NotificationAreaState::Read},          // an empty area is an empty list
        {true, true, 5, 4, 0, NotificationAreaState::Read},          // one readable button is enough
        {true, true, 5, 2, 2, NotificationAreaState::Read},          // one button with a live owner is enough
        {true, true, 5, 5, 0, NotificationAreaState::Unreadable},
        {true, true, 1, 1, 0, NotificationAreaState::Unreadable},
        {true, true, 5, 0, 5, NotificationAreaState::NoLiveOwners},  // what a wrong layout reads
        {true, true, 5, 3, 2, NotificationAreaState::NoLiveOwners},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreaStateOf(c.tray, c.toolbar, c.buttons, c.unreadable, c.ownerless), c.expected)
            << c.tray << c.toolbar << " " << c.buttons << "/" << c.unreadable << "/" << c.ownerless;
}

}  // namespace
