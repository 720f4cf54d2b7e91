// What the window layer keeps of the running program for its message boxes:
// the application's title, their caption, and the main window, their owner.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

void SetApplicationTitle(const std::wstring& title);
// The main window from now on; nullptr once it is gone.
void SetMainWindow(HWND window);
HWND MainWindow();

// A message box owned by the main window, with the application's title as
// its caption; returns the button chosen. UTF-16 to the screen.
int AppMessageBox(const std::wstring& text, UINT type);
// The same with `caption`, owned by `owner`.
int MessageBoxOver(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace ui
