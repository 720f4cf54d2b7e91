// Resource identifiers of TestQuillmere.exe. Every text has an IDS_ id here and
// one entry in each file of resources/lang/; cmake/check_texts.cmake fails the
// build when a language lacks one.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_TESTQUILLMERE_DIALOG 102
#define IDD_HIDE_RULES 103
#define IDR_MAINFRAME 128
// Texts of the command line and its commands; %1 stands for the value named.
#define IDS_SWITCHES 400
#define IDS_MISSING_PROGRAM 401
#define IDS_COMMAND_CONFLICT 402
#define IDS_NO_ICON_OF_PROGRAM 403
#define IDS_PROGRAM_NOT_TOUCHED 404
#define IDS_OWNER_NOT_RUNNING 405
#define IDS_SHELL_REFUSED 406
#define IDS_SHELL_NOT_ANSWERING 407
#define IDS_COPY_NOT_ANSWERING 408
#define IDS_COPY_NOT_STARTED 409
#define IDS_RULE_KEEPS_HIDDEN 410
#define IDC_ICON_LIST 1000
#define IDC_AREA_NOTICE 1001
#define IDC_ABOUT_VERSION 1002
#define IDC_ABOUT_STATE_FILE 1003
#define IDC_RULE_LIST 1004
#define IDC_RULE_REMOVE 1005
// Texts of the hide rules.
#define IDS_ROW_HIDE_RULE 420
#define IDS_HIDE_RULES_MENU 421
#define IDS_ASK_REMOVE_RULE 422
#define IDS_NOTICE_CAPTION 423
#define IDS_RULE_COLUMN_PATH 424
#define IDS_RULE_COLUMN_RUNS 425
#define IDS_RULE_COLUMN_HIDDEN 426
#define IDS_RULE_RUNS_YES 427
#define IDS_RULE_RUNS_NO 428
#define IDS_RULES_FILE_HELD 429
#define IDS_RULES_FILE_KEPT 430
#define IDS_RULES_FILE_NOT_KEPT 431
#define IDS_RULES_FILE_NOT_WRITTEN 432
#define IDS_ASK_REMOVE_RULE_HERE 433
#define IDM_ABOUTBOX 0x0010
#define IDM_START_AT_LOGON 0x0020
#define IDM_HIDE_RULES 0x0040
// The language submenu of the system menu: the system's choice, then one item
// per language the program has, 16 apart (the system keeps the low 4 bits).
#define IDM_LANGUAGE_SYSTEM 0x0030
#define IDM_LANGUAGE_FIRST 0x0100
// Commands of a list row's menu.
#define IDM_ROW_TOGGLE 0x8101
#define IDM_ROW_OPEN_FOLDER 0x8102
#define IDM_ROW_COPY_PATH 0x8103
#define IDM_REFRESH_NOW 0x8104
#define IDM_ROW_MOVE 0x8105
#define IDM_ROW_HIDE_RULE 0x8106
// The uID of the program's own notification icon.
#define IDN_OWN_ICON 128

// The main window's class, named in its dialog template: what tests and tools
// find the window by, in any language.
#define MAIN_WINDOW_CLASS "TestQuillmereWindow"

// ---- Texts ------------------------------------------------------------------
// A language's own name in the language menu, and the tag the per-user
// setting keeps for it.
#define IDS_LANGUAGE_NAME 200
#define IDS_LANGUAGE_TAG 201
#define IDS_MAIN_CAPTION 202
#define IDS_QUESTION_CAPTION 203
#define IDS_OWN_ICON_TIP 204
// The list: headings in column order, states, places, path marks.
#define IDS_HEADING_ICON 210
#define IDS_HEADING_IDENTITY 211
#define IDS_HEADING_STATE 212
#define IDS_HEADING_PLACE 213
#define IDS_HEADING_PATH 214
#define IDS_HEADING_TIPS 215
#define IDS_STATE_SHOWN 216
#define IDS_STATE_HIDDEN 217
#define IDS_PLACE_TASKBAR 218
#define IDS_PLACE_OVERFLOW 219
#define IDS_NO_SHORT_PATH 220
#define IDS_UNREADABLE_PATH 221
#define IDS_FIRST_TOOLTIPS_ONLY 222
// Menus.
#define IDS_MENU_HIDE 230
#define IDS_MENU_SHOW 231
#define IDS_MENU_FORGET 232
#define IDS_MENU_TO_OVERFLOW 233
#define IDS_MENU_TO_TASKBAR 234
#define IDS_MENU_OPEN_FOLDER 235
#define IDS_MENU_COPY_PATH 236
#define IDS_MENU_REFRESH 237
#define IDS_MENU_START_AT_LOGON 238
#define IDS_MENU_LANGUAGE 239
#define IDS_MENU_SAME_AS_WINDOWS 240
// The line above the list: the notification area.
#define IDS_AREA_NO_SHELL 250
#define IDS_AREA_NO_TOOLBAR 251
#define IDS_AREA_UNREADABLE 252
#define IDS_AREA_NO_LIVE_OWNERS 253
#define IDS_AREA_NOT_ANSWERING 254
// Message boxes of the main window.
#define IDS_HIDE_NOT_ANSWERING 260
#define IDS_SHOW_NOT_ANSWERING 261
#define IDS_HIDE_REFUSED 262
#define IDS_SHOW_REFUSED 263
#define IDS_MOVE_REFUSED 264
#define IDS_EXIT_HIDDEN_ICON 265
#define IDS_EXIT_SAVE_FAILED 266
#define IDS_NO_FOLDER 267
#define IDS_NOT_OUR_ICON 268
#define IDS_ASK_FORGET 269
#define IDS_ABOUT_VERSION 270
// Starting at log-on.
#define IDS_LOGON_FAILURE 280
#define IDS_LOGON_CANNOT_DELETE 281
#define IDS_LOGON_PATH_NOT_ANSI 282
#define IDS_LOGON_CANNOT_WRITE 283
// Starting the program.
#define IDS_WRONG_EDITION 290
#define IDS_NOT_ANSWERING_COPY 291
#define IDS_COMMAND_LINE_HELP 300
#define IDS_UNKNOWN_SWITCH 301
#define IDS_MISSING_FOLDER 302
#define IDS_REPEATED_FOLDER 303
#define IDS_GIVEN_FOLDER 304
#define IDS_WORKING_FOLDER 305
#define IDS_NO_SUCH_FOLDER 306
#define IDS_FOLDER_NOT_ANSI 307
// The state file, in the line above the list.
#define IDS_CAUSE_LOCKED 320
#define IDS_CAUSE_NOT_OPENED 321
#define IDS_CAUSE_CONVERSION_FAILED 322
#define IDS_CAUSE_NO_RECORD_LIST 323
#define IDS_CAUSE_REPAIRED 324
#define IDS_CAUSE_CONVERSION_LOSS 325
#define IDS_CAUSE_ENCODING_DOUBT 326
#define IDS_LOAD_HELD 330
#define IDS_LOAD_UNREADABLE_KEPT 331
#define IDS_LOAD_UNREADABLE_SET_ASIDE 332
#define IDS_LOAD_DOUBT_KEPT 333
#define IDS_LOAD_DOUBT_SET_ASIDE 334
#define IDS_SAVE_WRITTEN_BESIDE 335
#define IDS_SAVE_FAILED 336
#define IDS_SAVE_REASON_UNKNOWN 337
#define IDS_SAVE_SET_ASIDE 338

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
