// The About box: icon, name and version, what the program does, an OK button.
// It opens centred over the main window.
#pragma once

#include "platform/ui_dialog.h"

class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(HWND parent);

protected:
    BOOL OnInitDialog() override;
};
