// The About box: icon, name and version, an OK button.
#pragma once

#include "platform/ui_dialog.h"

class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(HWND parent);
};
