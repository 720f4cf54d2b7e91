#include "trayicons/shell_layout_check.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellLayoutCheck, OnlyA32BitBuildOn64BitWindowsNeedsTheWideEdition) {
    struct Case { size_t pointerBytes; bool wow64; EditionCheck expected; };
    const Case cases[] = {
        {4, false, EditionCheck::Fits},              // 32-bit Windows
        {4, true, EditionCheck::NeedsWideEdition},   // 32-bit build on 64-bit Windows
        {8, false, EditionCheck::Fits},              // 64-bit build on 64-bit Windows
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEdition(c.pointerBytes, c.wow64), c.expected) << c.pointerBytes << " " << c.wow64;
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
