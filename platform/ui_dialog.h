// A modal dialog with message dispatch: the small window layer the program is
// built on. A dialog is created from a dialog template resource in the chosen
// language (ui_text), as a Unicode window, and runs its own message loop, so that every message passes PreTranslateMessage before the
// dialog manager sees it.
#pragma once

#include <windows.h>

namespace ui {

class Dialog {
public:
    explicit Dialog(int templateId, HWND parent = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    enum class Start {
        Shown,    // shown, in front and active
        Hidden,   // not shown: the window shows itself later (ShowWindow)
    };
    // Creates the window, runs the loop until EndDialog, and returns the value
    // passed to EndDialog (-1 when the window could not be created).
    INT_PTR DoModal(Start start = Start::Shown);
    void EndDialog(INT_PTR result);

    HWND GetSafeHwnd() const { return hwnd_; }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(hwnd_, id); }

protected:
    // Called once the window exists: binds controls (DoDataExchange). TRUE
    // lets the dialog manager put the focus on the first control.
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange() {}
    // TRUE swallows the message; it then goes nowhere.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The message map: returns true when the message was handled, with its
    // result in `result`; false gives the dialog manager's default processing.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The texts are in another language now: the controls' font in the
    // character set that language's template asks for.
    void RetakeTemplateFont();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Gives the controls the template's font in the character set the
    // template asks for, where the dialog manager made it in another.
    void TakeTemplateCharset();
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    int templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
    bool running_ = false;
    INT_PTR result_ = -1;
    BYTE charset_ = DEFAULT_CHARSET;   // what the template asks its font in
    HFONT charsetFont_ = nullptr;      // the font made in that set, ours to delete
};

// The character set an extended dialog template asks its font in;
// DEFAULT_CHARSET for any other template.
BYTE DialogTemplateCharset(const DLGTEMPLATE* dialogTemplate);
// Gives `dialog` and its controls their font again in `charset`, where the
// dialog manager made it in another set: the font made, which the caller
// deletes once the dialog is gone, or null when none was needed.
HFONT TakeCharsetFont(HWND dialog, BYTE charset);

// Registers window class `name` as a copy of the system's dialog class, for a
// template that names it (CLASS): a window found by its class, in any
// language. True when the class exists now.
bool RegisterDialogClass(const wchar_t* name);

}  // namespace ui
