#include "app/quillmere_app.h"

#include "app/main_dialog.h"

#include <commctrl.h>

CTestQuillmereApp theApp;

CTestQuillmereApp::CTestQuillmereApp() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    title_ = name;
}

BOOL CTestQuillmereApp::InitInstance() {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;   // 8 bytes
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    SetRegistryKey("应用程序向导生成的本地应用程序");

    CTestQuillmereDlg dialog;
    dialog.DoModal();
    mainWindow_ = nullptr;
    return FALSE;
}

int AppMessageBox(const std::string& text, UINT type) {
    return MessageBoxA(theApp.MainWindow(), text.c_str(), theApp.Title().c_str(), type);
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    theApp.InitInstance();
    return 0;
}
