#include "platform/ui_dialog.h"

namespace ui {

Dialog::Dialog(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() {
    if (hwnd_) DestroyWindow(hwnd_);
}

INT_PTR Dialog::DoModal(Start start) {
    hwnd_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), parent_,
                               DialogProc, reinterpret_cast<LPARAM>(this));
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
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam));   // leave the quit for the outer loop
            break;
        }
        if (got < 0) break;
        if (PreTranslateMessage(&msg)) continue;
        if (IsDialogMessageA(hwnd_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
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

}  // namespace ui
