#include "trayicons/list/row_move.h"

#include <gtest/gtest.h>

namespace {

TEST(RowMove, OfferedOnlyWhereTheShellLetsTheUserChooseAndTheIconHasAPlace) {
    struct Case {
        int32_t bShow;
        IconPlace place;
        bool placeFixed;
        RowMove move;
    };
    const Case cases[] = {
        // The shell without a toolbar: shown icons move to the other place.
        {1, IconPlace::Taskbar, false, RowMove::ToOverflow},
        {1, IconPlace::Overflow, false, RowMove::ToTaskbar},
        // A hidden icon is in neither place, whatever was last seen.
        {0, IconPlace::Overflow, false, RowMove::Greyed},
        {0, IconPlace::Taskbar, false, RowMove::Greyed},
        // The toolbar shells say where an icon is but give no call to move it.
        {1, IconPlace::Taskbar, true, RowMove::None},
        {1, IconPlace::Overflow, true, RowMove::None},
        {0, IconPlace::Overflow, true, RowMove::None},
        // Never seen in this run (a record from the state file).
        {1, IconPlace::Unknown, false, RowMove::None},
        {0, IconPlace::Unknown, false, RowMove::None},
    };
    for (const Case& c : cases) {
        TrayIconState state;
        state.bShow = c.bShow;
        TrayIconRunState run;
        run.place = c.place;
        run.placeFixed = c.placeFixed;
        EXPECT_EQ(RowMoveOf(state, run), c.move)
            << "bShow " << c.bShow << ", place " << int(c.place) << ", fixed " << c.placeFixed;
    }
}

}  // namespace
