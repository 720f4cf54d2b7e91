// Asking the running program to close as the installer asks it.
#pragma once

#include <windows.h>

// What the program's window answers "TestQuillmere.Exit" (the answers of
// app/start/single_instance.h); 0 when it did not answer.
inline LRESULT AskToExit(HWND window) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, RegisterWindowMessageW(L"TestQuillmere.Exit"), 0, 0, SMTO_ABORTIFHUNG, 30000,
                             &answer))
        return 0;
    return LRESULT(answer);
}
