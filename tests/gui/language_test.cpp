// The program's texts in the Windows display language, Chinese or English,
// whole on an ANSI code page that has no Chinese (1252), and the system menu's
// language choice, which changes them at once and is kept per user.
#include "manager_fixture.h"

#include <algorithm>
#include <sstream>

namespace {

using namespace managertest;

const wchar_t* const SettingsKey = L"Software\\TestQuillmere";
const wchar_t* const LanguageValue = L"Language";

// What one language says, as read back from the running program.
struct Texts {
    const wchar_t* caption;
    const wchar_t* stateHeading;
    const wchar_t* shown;
    const wchar_t* startAtLogon;   // an item of the system menu
    const char* ownIconTip;        // UTF-8, as the host logs it
    const wchar_t* aboutCaption;
    const wchar_t* rulesItem;      // the system menu's item for the hide rules
    const wchar_t* rulesCaption;   // and the dialog it opens
    const wchar_t* rulesPathHeading;
};

const Texts Chinese = {L"系统托盘图标管理器", L"状态", L"显示", L"登录 Windows 时启动",
                       u8"托盘图标管理器", L"关于 TestQuillmere", L"隐藏规则…", L"隐藏规则", L"程序路径"};
const Texts English = {L"System Tray Icon Manager", L"State", L"Shown", L"Start when I sign in to Windows",
                       u8"Tray Icon Manager", L"About TestQuillmere", L"Hide rules…", L"Hide rules",
                       L"Program path"};

class Language : public Manager {
protected:
    void SetUp() override {
        ForgetChoice();
        Manager::SetUp();
    }
    void TearDown() override {
        Manager::TearDown();
        ForgetChoice();
    }
    static void ForgetChoice() { RegDeleteKeyValueW(HKEY_CURRENT_USER, SettingsKey, LanguageValue); }

    // The choice kept for the user; "" when there is none.
    static std::wstring KeptChoice() {
        wchar_t value[64] = {};
        DWORD size = sizeof value - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, LanguageValue, RRF_RT_REG_SZ, nullptr, value, &size))
            return std::wstring();
        return value;
    }

    std::vector<std::wstring> SystemMenuLines() {
        EXPECT_TRUE(Settle());
        std::vector<std::wstring> lines;
        std::wistringstream in(watch.SystemMenuTexts());
        for (std::wstring line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The command of the language menu's item named `name`: the items after
    // the system's choice and a separator are the languages, 16 apart.
    UINT LanguageCommand(const std::wstring& name) {
        const std::vector<std::wstring> lines = SystemMenuLines();
        const auto system = std::find(lines.begin(), lines.end(), L"跟随系统 / Same as Windows");
        if (system == lines.end()) return 0;
        const auto item = std::find(system + 2, lines.end(), name);
        return item == lines.end() ? 0 : IDM_LANGUAGE_FIRST + UINT(item - (system + 2)) * 0x10;
    }

    void Choose(UINT command) {
        ASSERT_NE(command, 0u);
        PostMessageW(window, WM_SYSCOMMAND, command, 0);
        ASSERT_TRUE(Settle());
    }

    // Caption, a heading, a row's state, the system menu and the own icon's
    // tooltip, all read back whole.
    void ExpectTexts(const Texts& texts, const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(gui::WindowText(window), texts.caption);
        EXPECT_EQ(gui::ListHeadingWideText(list, program.ProcessId(), ColumnState), texts.stateHeading);
        EXPECT_TRUE(gui::WaitFor(
            [&] { return gui::ListCellWideText(list, program.ProcessId(), 0, ColumnState) == texts.shown; }, 5000))
            << "state: " << Narrow(gui::ListCellWideText(list, program.ProcessId(), 0, ColumnState));
        const std::vector<std::wstring> menu = SystemMenuLines();
        EXPECT_NE(std::find(menu.begin(), menu.end(), texts.startAtLogon), menu.end());
        EXPECT_NE(std::find(menu.begin(), menu.end(), L"Language / 语言"), menu.end());
        EXPECT_NE(std::find(menu.begin(), menu.end(), texts.rulesItem), menu.end());
        EXPECT_TRUE(gui::WaitFor(
            [&] {
                const std::string line = LastLine(host.Log(), "", Window32(), OwnIconId);
                return line.find(std::string(" tip=") + texts.ownIconTip + " -> ok") != std::string::npos;
            },
            5000))
            << LastLine(host.Log(), "", Window32(), OwnIconId);
    }

    // The About box, in the same language (saved as `shot`); closed again.
    void ExpectAbout(const Texts& texts, const wchar_t* shot) {
        PostMessageW(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        HWND about = gui::WaitForWindow(program.ProcessId(), L"#32770", texts.aboutCaption, 5000);
        ASSERT_NE(about, nullptr) << Narrow(texts.aboutCaption);
        gui::PaintNow(about);
        gui::SaveScreenshot(about, gui::ScreenshotFolder() + L"\\" + shot + L".png");
        PostMessageW(about, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(gui::WaitUntilGone(about, 5000));
    }

    // The hide rules' dialog, in the same language (saved as `shot`); closed again.
    void ExpectRulesDialog(const Texts& texts, const wchar_t* shot) {
        PostMessageW(window, WM_SYSCOMMAND, IDM_HIDE_RULES, 0);
        HWND rules = gui::WaitForWindow(program.ProcessId(), L"#32770", texts.rulesCaption, 5000);
        ASSERT_NE(rules, nullptr) << Narrow(texts.rulesCaption);
        EXPECT_EQ(gui::ListHeadingWideText(GetDlgItem(rules, IDC_RULE_LIST), program.ProcessId(), 0),
                  texts.rulesPathHeading);
        gui::PaintNow(rules);
        gui::SaveScreenshot(rules, gui::ScreenshotFolder() + L"\\" + shot + L".png");
        PostMessageW(rules, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(gui::WaitUntilGone(rules, 5000));
    }

    void Screenshot(const wchar_t* name) {
        gui::PaintNow(window);
        gui::SaveScreenshot(window, gui::ScreenshotFolder() + L"\\" + name + L".png");
    }

    // The system menu as it opens now, saved as `name`; closed again.
    void SystemMenuScreenshot(const wchar_t* name) {
        gui::MoveCursorTo({0, 0});
        PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, L' ');
        HWND menu = WaitForMenu();
        ASSERT_NE(menu, nullptr);
        Sleep(300);
        gui::PaintNow(menu);
        gui::SaveScreenshot(menu, gui::ScreenshotFolder() + L"\\" + name + L".png");
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(gui::WaitUntilGone(menu, 5000));
    }

    static std::string Narrow(const std::wstring& text) {
        std::string utf8(text.size() * 3, '\0');
        utf8.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &utf8[0], int(utf8.size()),
                                        nullptr, nullptr));
        return utf8;
    }

    void StartWithOneIcon() {
        StartOwner(owner, L"\\owner", L"owner.exe", {L"first icon"});
        StartManager(1);
        SetWindowPos(window, nullptr, 0, 0, 760, 300, SWP_NOMOVE | SWP_NOZORDER);
    }

    traytest::DemoIcons owner;
};

// Run with a Chinese display language on code page 1252.
TEST_F(Language, ChineseDisplayTextsReadWholeAndTheChoiceChangesThemAtOnce) {
    StartWithOneIcon();
    ExpectTexts(Chinese, "the display language's");
    Screenshot(L"language_zh");
    ExpectAbout(Chinese, L"language_zh_about");
    ExpectRulesDialog(Chinese, L"language_zh_rules");
    SystemMenuScreenshot(L"language_zh_system_menu");

    Choose(LanguageCommand(L"English"));
    EXPECT_EQ(KeptChoice(), L"en");
    ExpectTexts(English, "English chosen");
    ExpectAbout(English, L"language_zh_to_en_about");

    Choose(IDM_LANGUAGE_SYSTEM);
    EXPECT_EQ(KeptChoice(), L"") << "the system's choice keeps nothing";
    ExpectTexts(Chinese, "the system's choice again");
}

// Run with an English display language.
TEST_F(Language, EnglishDisplayTextsAndAChoiceKeptForTheNextStart) {
    StartWithOneIcon();
    ExpectTexts(English, "the display language's");
    Screenshot(L"language_en");
    ExpectAbout(English, L"language_en_about");
    ExpectRulesDialog(English, L"language_en_rules");
    SystemMenuScreenshot(L"language_en_system_menu");

    Choose(LanguageCommand(L"中文"));
    EXPECT_EQ(KeptChoice(), L"zh-CN");
    ExpectTexts(Chinese, "Chinese chosen");
    Screenshot(L"language_en_to_zh");
    program.Kill();
    StartManager(1);
    ExpectTexts(Chinese, "Chinese kept from the last run");
}

}  // namespace
