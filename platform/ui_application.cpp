#include "platform/ui_application.h"

namespace ui {

namespace {

// Set once at start-up and when the main window comes and goes, all on the
// window's thread.
std::wstring& Title() {
    static std::wstring title;
    return title;
}

HWND& Main() {
    static HWND window = nullptr;
    return window;
}

}  // namespace

void SetApplicationTitle(const std::wstring& title) { Title() = title; }

void SetMainWindow(HWND window) { Main() = window; }

HWND MainWindow() { return Main(); }

int AppMessageBox(const std::wstring& text, UINT type) { return MessageBoxOver(Main(), text, Title(), type); }

int MessageBoxOver(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace ui
