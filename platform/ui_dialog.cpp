#include "platform/ui_dialog.h"

#include "platform/ui_text.h"

#include <cstring>

namespace ui {

namespace {

// Steps over a name-or-ordinal field of a dialog template.
const WORD* SkipNameOrOrdinal(const WORD* at) {
    if (*at == 0) return at + 1;
    if (*at == 0xFFFF) return at + 2;
    while (*at) ++at;
    return at + 1;
}

}  // namespace

BYTE DialogTemplateCharset(const DLGTEMPLATE* dialogTemplate) {
    const auto* words = reinterpret_cast<const WORD*>(dialogTemplate);
    if (words[0] != 1 || words[1] != 0xFFFF) return DEFAULT_CHARSET;   // not DLGTEMPLATEEX
    DWORD style;
    memcpy(&style, words + 6, sizeof style);
    if (!(style & DS_SETFONT)) return DEFAULT_CHARSET;
    // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx, cy.
    const WORD* at = words + 2 + 2 + 2 + 2 + 1 + 4;
    at = SkipNameOrOrdinal(at);   // menu
    at = SkipNameOrOrdinal(at);   // class
    while (*at) ++at;             // title
    ++at;
    // pointsize, weight, then the italic and charset bytes.
    return reinterpret_cast<const BYTE*>(at + 2)[1];
}

HFONT TakeCharsetFont(HWND dialog, BYTE charset) {
    // The controls' font as it is now (at the window's DPI), else the dialog's.
    HWND first = GetWindow(dialog, GW_CHILD);
    auto font = reinterpret_cast<HFONT>(first ? SendMessageW(first, WM_GETFONT, 0, 0) : 0);
    if (!font) font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    LOGFONTW logFont = {};
    if (!font || !GetObjectW(font, sizeof logFont, &logFont) || logFont.lfCharSet == charset) return nullptr;
    // The dialog manager may make the template's font in the default
    // character set, which on a Windows of another code page has none of the
    // template's characters (Wine does): the font again, in the set asked for.
    logFont.lfCharSet = charset;
    HFONT made = CreateFontIndirectW(&logFont);
    if (!made) return nullptr;
    SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    return made;
}

Dialog::Dialog(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
    if (hwnd_) DestroyWindow(hwnd_);
    if (charsetFont_) DeleteObject(charsetFont_);
}

void Dialog::TakeTemplateCharset() {
    HFONT made = TakeCharsetFont(hwnd_, charset_);
    if (!made) return;
    if (charsetFont_) DeleteObject(charsetFont_);
    charsetFont_ = made;
}

void Dialog::RetakeTemplateFont() {
    const DLGTEMPLATE* dialogTemplate = DialogTemplate(UINT(templateId_));
    if (!hwnd_ || !dialogTemplate) return;
    charset_ = DialogTemplateCharset(dialogTemplate);
    TakeTemplateCharset();
}

INT_PTR Dialog::DoModal(Start start) {
    // The template in the chosen language: a Unicode window, whose texts
    // reach the screen whole on any ANSI code page.
    const DLGTEMPLATE* dialogTemplate = DialogTemplate(UINT(templateId_));
    if (!dialogTemplate) return -1;
    charset_ = DialogTemplateCharset(dialogTemplate);
    hwnd_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate, parent_, DialogProc,
                                       reinterpret_cast<LPARAM>(this));
    if (!hwnd_) return -1;
    if (start == Start::Shown) {
        // A modal dialog shows itself even when its template is not visible.
        if (!IsWindowVisible(hwnd_)) ShowWindow(hwnd_, SW_SHOWNORMAL);
        // A modal dialog is what the user works with now: in front and active.
        // The program's first window may take the foreground (the system lets a
        // program just started do so); a box opens over the program's own window.
        SetForegroundWindow(hwnd_);
        // Activated while it was being made, before it was the foreground window,
        // it may have drawn its caption as inactive (Wine does).
        if (GetForegroundWindow() == hwnd_) SendMessageA(hwnd_, WM_NCACTIVATE, TRUE, 0);
    }
    // A modal dialog keeps its owner disabled while it runs.
    const bool ownerWasEnabled = parent_ && IsWindowEnabled(parent_);
    if (ownerWasEnabled) EnableWindow(parent_, FALSE);

    MSG msg;
    while (running_) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));   // leave the quit for the outer loop
            break;
        }
        if (got < 0) break;
        if (PreTranslateMessage(&msg)) continue;
        if (IsDialogMessageW(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }

    if (ownerWasEnabled) {
        EnableWindow(parent_, TRUE);
        SetActiveWindow(parent_);
    }
    if (hwnd_) {
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    return result_;
}

void Dialog::EndDialog(INT_PTR result) {
    result_ = result;
    running_ = false;
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
    PostMessageA(hwnd_, WM_NULL, 0, 0);   // wake the loop
}

BOOL Dialog::OnInitDialog() {
    DoDataExchange();
    return TRUE;
}

BOOL Dialog::PreTranslateMessage(MSG*) { return FALSE; }

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
        self->hwnd_ = hwnd;
        self->running_ = true;
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    }
    if (!self) return FALSE;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
        self->running_ = false;
        return FALSE;
    }
    return self->Dispatch(message, wParam, lParam);
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnMessage(message, wParam, lParam, result)) {
        switch (message) {
            // These answer through the dialog procedure's own return value.
            case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC: case WM_COMPAREITEM: case WM_VKEYTOITEM:
            case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
                return INT_PTR(result);
            default:
                SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, result);
                return TRUE;
        }
    }
    switch (message) {
        case WM_INITDIALOG:
            TakeTemplateCharset();
            return OnInitDialog();
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
                if (LOWORD(wParam) == IDOK) { OnOK(); return TRUE; }
                if (LOWORD(wParam) == IDCANCEL) { OnCancel(); return TRUE; }
            }
            return FALSE;
        default:
            return FALSE;
    }
}

bool RegisterDialogClass(const wchar_t* name) {
    WNDCLASSEXW dialogClass = {};
    dialogClass.cbSize = sizeof dialogClass;
    if (!GetClassInfoExW(nullptr, L"#32770", &dialogClass)) return false;
    dialogClass.hInstance = GetModuleHandleW(nullptr);
    dialogClass.lpszClassName = name;
    return RegisterClassExW(&dialogClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace ui
