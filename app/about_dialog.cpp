#include "app/about_dialog.h"

#include "resources/resource.h"

CAboutDlg::CAboutDlg(HWND parent) : ui::Dialog(IDD_ABOUTBOX, parent) {}
