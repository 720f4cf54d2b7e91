#include "app/quillmere_app.h"

#include "app/language/language_choice.h"
#include "app/main_dialog.h"
#include "app/scripts/message_output.h"
#include "app/scripts/script_commands.h"
#include "app/start/single_instance.h"
#include "platform/ui_application.h"
#include "platform/ui_dialog.h"
#include "platform/ui_text.h"
#include "resources/resource.h"
#include "trayicons/shell/common/process_image_path.h"
#include "trayicons/shell/common/windows_edition.h"
#include "trayicons/shell/toolbar/shell_layout_check.h"

#include <commctrl.h>

CTestQuillmereApp theApp;

CTestQuillmereApp::CTestQuillmereApp() {
    std::string name = OwnExecutablePath();
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    // The caption of the program's message boxes: the executable's base name.
    ui::SetApplicationTitle(ui::Widen(name));
}

BOOL CTestQuillmereApp::InitInstance() {
    // Every text from here on, the first message box too, in the user's language.
    ui::SetTextLanguage(ChosenLanguage());
    // A script started with a console or redirected handles reads the
    // messages there and is never stopped by a box.
    const MessageOutput output;
    // A command line the program cannot follow starts nothing: no window, no
    // icon, no state file read or written somewhere the user did not mean.
    std::wstring problem;
    if (!ReadStartSettings(settings_, problem)) {
        output.Problem(problem);
        exitCode_ = ExitBadCommandLine;
        return FALSE;
    }
    if (settings_.command != ScriptCommand::None) {
        exitCode_ = RunScriptCommand(settings_, output);
        return FALSE;
    }

    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;   // 8 bytes
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    // A 32-bit build cannot read a 64-bit shell's toolbar: say so rather than
    // show an empty or wrong list, and leave the state file alone.
    if (CheckEdition(sizeof(void*), RunningUnderWow64(), TaskbarHasToolbar()) == EditionCheck::NeedsWideEdition) {
        output.Problem(ui::Text(IDS_WRONG_EDITION));
        return FALSE;
    }

    SingleInstance instance;
    if (!instance.IsFirst()) {
        if (!instance.BringRunningCopyForward())
            output.Problem(ui::Text(IDS_NOT_ANSWERING_COPY), MB_ICONINFORMATION);
        exitCode_ = ExitAnotherCopyRuns;
        return FALSE;
    }

    // The main window's class, which its template names: what finds it in
    // any language.
    ui::RegisterDialogClass(L"" MAIN_WINDOW_CLASS);
    CTestQuillmereDlg dialog(settings_);
    dialog.DoModal(settings_.tray ? ui::Dialog::Start::Hidden : ui::Dialog::Start::Shown);
    ui::SetMainWindow(nullptr);
    return FALSE;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    theApp.InitInstance();
    return theApp.ExitCode();
}
