// The application object: sets the platform up and runs the main dialog.
#pragma once

#include "app/start/start_settings.h"

#include <windows.h>

#include <string>

constexpr int ExitBadCommandLine = 2;
constexpr int ExitAnotherCopyRuns = 3;

class CTestQuillmereApp {
public:
    CTestQuillmereApp();
    // Runs the program; FALSE means there is no message loop to enter after it.
    BOOL InitInstance();

    // The process's exit code: ExitBadCommandLine when the command line was
    // refused, ExitAnotherCopyRuns when another copy was running and was
    // brought forward instead, a command's own (app/scripts/script_commands.h) for
    // /list, /hide, /show and /?, else 0.
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_ = 0;
    StartSettings settings_;   // the switches and paths this run was started with
};

extern CTestQuillmereApp theApp;
