#include "platform/ui_application.h"

namespace ui {

namespace {

// Set once at start-up and when the main window comes and goes, all on the
// window's thread.
std::string& Title() {
    static std::string title;
    return title;
}

HWND& Main() {
    static HWND window = nullptr;
    return window;
}

}  // namespace

void SetApplicationTitle(const std::string& title) { Title() = title; }

void SetMainWindow(HWND window) { Main() = window; }

HWND MainWindow() { return Main(); }

int AppMessageBox(const std::string& text, UINT type) {
    return MessageBoxA(Main(), text.c_str(), Title().c_str(), type);
}

}  // namespace ui
