// The About box: icon, name and version, what the program does, the full
// path of the state file this run reads and writes, an OK button. It opens
// centred over the main window.
#pragma once

#include "platform/ui_dialog.h"

#include <string>

class CAboutDlg : public ui::Dialog {
public:
    CAboutDlg(HWND parent, std::string stateFile);

protected:
    BOOL OnInitDialog() override;

private:
    std::string stateFile_;
};
