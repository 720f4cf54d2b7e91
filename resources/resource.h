// Resource identifiers of TestQuillmere.exe.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_TESTQUILLMERE_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_ICON_LIST 1000
#define IDC_AREA_NOTICE 1001
#define IDM_ABOUTBOX 0x0010

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
