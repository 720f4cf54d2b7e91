// The window at 96 and at 144 DPI, and when its DPI changes: texts fit their
// columns, icons take the system's small icon size. The DPI comes from the
// setting Windows and Wine read when a program starts (LogPixels); the test
// sets it for the programs it starts and puts it back.
#include "manager_fixture.h"

#include <commctrl.h>

namespace {

using namespace managertest;

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// HKCU\Control Panel\Desktop\LogPixels for the life of the object. The value
// before is kept beside it while changed, so a run that dies midway is undone
// by the next.
class LogPixelsSetting {
public:
    explicit LogPixelsSetting(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                        &key_, nullptr);
        DWORD saved = 0;
        if (Read(SavedName, saved)) {
            Put(saved);   // left behind by a run that did not finish
            RegDeleteValueW(key_, SavedName);
        }
        hadValue_ = Read(ValueName, before_);
        if (hadValue_) RegSetValueExW(key_, SavedName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before_), 4);
        Put(dpi);
    }
    ~LogPixelsSetting() {
        if (hadValue_) Put(before_);
        else RegDeleteValueW(key_, ValueName);
        RegDeleteValueW(key_, SavedName);
        RegCloseKey(key_);
    }

private:
    static constexpr const wchar_t* ValueName = L"LogPixels";
    static constexpr const wchar_t* SavedName = L"QuillmereTestLogPixelsBefore";
    bool Read(const wchar_t* name, DWORD& value) const {
        DWORD size = sizeof value, type = 0;
        return RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
               type == REG_DWORD;
    }
    void Put(DWORD value) {
        RegSetValueExW(key_, ValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }

    HKEY key_ = nullptr;
    bool hadValue_ = false;
    DWORD before_ = 0;
};

// The system's small icon size (SM_CXSMICON) at 96 DPI.
constexpr int SmallIconSize = 16;

// Every fixed text of the list fits its column at the window's DPI, and the
// icons have the small icon size of that DPI.
void ExpectTextsAndIconsFit(HWND list, DWORD pid, int dpi) {
    const int margins = MulDiv(TextMargins, dpi, USER_DEFAULT_SCREEN_DPI);
    auto width = [&](const std::wstring& text) { return gui::ListStringWidth(list, pid, text); };
    auto column = [&](int c) { return int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)); };
    const int state = std::max(width(L"显示"), width(L"隐藏"));
    ASSERT_GT(state, 0);
    EXPECT_GE(column(ColumnState), state + margins) << dpi << " DPI: the state text";
    const wchar_t* headings[] = {L"图标", L"标识", L"状态"};
    for (int c = ColumnIcon; c <= ColumnState; ++c)
        EXPECT_GE(column(c), width(headings[c]) + margins) << dpi << " DPI: heading " << c;
    const std::string identity = gui::ListCellText(list, pid, 0, ColumnIdentity);
    EXPECT_GE(column(ColumnIdentity), width(Wide(identity)) + margins) << dpi << " DPI: the identity " << identity;

    RECT icon = {}, number = {};
    ASSERT_TRUE(gui::ListCellRect(list, pid, 0, ColumnIcon, LVIR_ICON, icon));
    ASSERT_TRUE(gui::ListCellRect(list, pid, 0, ColumnIcon, LVIR_LABEL, number));
    EXPECT_EQ(icon.right - icon.left, MulDiv(SmallIconSize, dpi, USER_DEFAULT_SCREEN_DPI))
        << dpi << " DPI: the small icon size";
    EXPECT_GE(number.right - number.left, width(L"88") + margins) << dpi << " DPI: the row number";
}

class ManagerAtDpi : public Manager, public ::testing::WithParamInterface<int> {
protected:
    // Set before the host and the program start: they read it then.
    LogPixelsSetting setting{DWORD(GetParam())};
};

TEST_P(ManagerAtDpi, TextsFitTheirColumnsAndIconsHaveTheSystemsSize) {
    const int dpi = GetParam();
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe",
               {L"Backup agent: last backup 10 minutes ago", L"\\u7f51\\u7edc\\u8fde\\u63a5\\u6b63\\u5e38"});
    StartManager(2);
    DoubleClickRow(1);   // both state texts in view
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    ExpectTextsAndIconsFit(list, program.ProcessId(), dpi);
    // Without the pointer over the list no cell tip covers it.
    gui::MoveCursorTo({0, 0});
    EXPECT_TRUE(gui::WaitFor([&] { return !gui::WaitForWindow(program.ProcessId(), L"tooltips_class32", L"", 0); }, 5000));
    gui::PaintNow(window);
    gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\list_" + std::to_wstring(dpi) + L"dpi.png");
}

INSTANTIATE_TEST_SUITE_P(Dpi, ManagerAtDpi, ::testing::Values(96, 144));

TEST_F(Manager, FollowsAChangeOfItsDpi) {
    traytest::DemoIcons owner;
    StartOwner(owner, L"\\owner", L"owner.exe", {L"one", L"two"});
    StartManager(2);
    DoubleClickRow(1);
    ASSERT_TRUE(WaitForState(1, "隐藏"));
    RECT before;
    GetWindowRect(window, &before);

    // As the system does when the window moves to a monitor of another DPI:
    // the new DPI and the rectangle it suggests.
    for (int dpi : {144, 96}) {
        RECT suggested = before;
        suggested.right = before.left + MulDiv(before.right - before.left, dpi, USER_DEFAULT_SCREEN_DPI);
        suggested.bottom = before.top + MulDiv(before.bottom - before.top, dpi, USER_DEFAULT_SCREEN_DPI);
        ASSERT_TRUE(gui::SendWithRect(window, program.ProcessId(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggested));
        ASSERT_TRUE(Settle()) << "the program has done what the change asked of it";
        RECT now;
        GetWindowRect(window, &now);
        EXPECT_TRUE(EqualRect(&now, &suggested)) << dpi << " DPI: the window takes the suggested place";
        ExpectTextsAndIconsFit(list, program.ProcessId(), dpi);
        EXPECT_EQ(Rows().size(), 2u);
    }
}

}  // namespace
