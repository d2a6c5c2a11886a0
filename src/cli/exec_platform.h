// What each platform gives the --exec runner (exec_runner.h): starting the
// command, waiting for it, stopping it on the program's way out, and the
// list of files that the way out removes. exec_runner_posix.cc for POSIX
// systems.
#ifndef TORVIK2PAT_CLI_EXEC_PLATFORM_H_
#define TORVIK2PAT_CLI_EXEC_PLATFORM_H_

#include <string>
#include <vector>

#include "cli/exec_runner.h"

namespace torvik2pat {
namespace exec_platform {

// The shell that runs a command, as the help names it: "/bin/sh", "cmd.exe".
const char* ShellName();

// The program's environment, "NAME=value" each.
std::vector<std::string> ProgramEnvironment();

// Makes the calling thread the runner's: the stop signals go to the
// program's other threads.
void PrepareRunnerThread();

// A new runner begins: commands may start again after an earlier
// StopCommand.
void BeginRunner();

// Runs `command` through the system's shell with `environment` and waits
// for it to end. Returns false, and nothing in *end, when StopCommand took
// the command over (or had begun before it could start).
bool RunCommand(const std::string& command, const std::vector<std::string>& environment,
                ExecEnd* end);

// The stop of ExecRunner::StopCommand (only calls a signal handler may
// make).
void StopCommand();

// Puts `path` on the list of files that StopCommand removes; returns its
// slot, or -1 when the list is full (the file is then still removed by
// RemoveHeldFile, but not by a stop).
int HoldFile(const std::string& path);
// Removes the file of `slot` (unless a stop did) and frees the slot; with
// a slot of -1, removes `path`.
void RemoveHeldFile(int slot, const std::string& path);

}  // namespace exec_platform
}  // namespace torvik2pat

#endif  // TORVIK2PAT_CLI_EXEC_PLATFORM_H_
