// A command a script gives on the command line (/list, /hide, /show, /?),
// asked of the running copy: this copy starts one in the notification area
// when none runs, sends the request over the single-instance channel, waits
// for the answer and says it.
#pragma once

#include "app/scripts/message_output.h"
#include "app/start/start_settings.h"

// Exit codes of the commands, beside ExitBadCommandLine (2).
constexpr int ExitCommandDone = 0;   // done, or already so
constexpr int ExitNoIcon = 1;        // no listed icon of that program
constexpr int ExitNotDone = 3;       // the shell refused or did not answer, or the running copy did not

// Runs `settings.command`; returns the process's exit code.
int RunScriptCommand(const StartSettings& settings, const MessageOutput& output);
