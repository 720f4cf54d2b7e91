// Resource identifiers of TestQuillmere.exe.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_TESTQUILLMERE_DIALOG 102
#define IDR_MAINFRAME 128
// Texts of the command line and its commands; %1 stands for the value named.
#define IDS_SWITCHES 200
#define IDS_MISSING_PROGRAM 201
#define IDS_COMMAND_CONFLICT 202
#define IDS_NO_ICON_OF_PROGRAM 203
#define IDS_PROGRAM_NOT_TOUCHED 204
#define IDS_OWNER_NOT_RUNNING 205
#define IDS_SHELL_REFUSED 206
#define IDS_SHELL_NOT_ANSWERING 207
#define IDS_COPY_NOT_ANSWERING 208
#define IDS_COPY_NOT_STARTED 209
#define IDC_ICON_LIST 1000
#define IDC_AREA_NOTICE 1001
#define IDC_ABOUT_VERSION 1002
#define IDC_ABOUT_STATE_FILE 1003
#define IDM_ABOUTBOX 0x0010
#define IDM_START_AT_LOGON 0x0020
// Commands of a list row's menu.
#define IDM_ROW_TOGGLE 0x8101
#define IDM_ROW_OPEN_FOLDER 0x8102
#define IDM_ROW_COPY_PATH 0x8103
#define IDM_REFRESH_NOW 0x8104
#define IDM_ROW_MOVE 0x8105
// The uID of the program's own notification icon.
#define IDN_OWN_ICON 128

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
