// Starting programs. A program always starts with an argument vector through
// posix_spawn; no shell ever sees the arguments, so spaces, quotes and shell
// characters reach the program literally.
#pragma once

#include <mfc/WinTypes.h>
#include <win/WinError.h>

#include <string>
#include <vector>

// Show states (accepted, no effect without windows).
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWDEFAULT 10

// ShellExecute failure results (values up to 32 are failures).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

namespace kxp {

enum class StartStatus {
  Ok,                // started (and, when waited for, ended)
  NotFound,          // no such program
  PermissionDenied,  // the program may not be executed
  InvalidArgument,   // empty program, or a null character in an argument
  BadDirectory,      // the working folder does not exist
  SpawnFailed,       // any other start failure
  WaitFailed,        // the program started but its end could not be awaited
};

const wchar_t* StartStatusText(StartStatus status);

// Starts `program` with `args` (not including the program name, which becomes
// argv[0]). A program name without a separator is looked up in PATH; '\'
// counts as a separator. With `wait`, returns after the program ended and
// stores its exit code in *exitCode (128 + signal number when a signal ended
// it). Without `wait` the program runs on and is reaped in the background.
// A non-empty `workingDirectory` becomes the program's current folder.
StartStatus StartProcess(const std::wstring& program, const std::vector<std::wstring>& args, bool wait,
                         int* exitCode = nullptr, const std::wstring& workingDirectory = {});

// Splits a command line by the Windows rules (CommandLineToArgvW): blanks
// separate arguments, double quotes group, 2n backslashes before a quote give
// n backslashes and a quote that toggles grouping, 2n+1 give n backslashes and
// a literal quote, and "" inside a group gives a literal quote.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);

}  // namespace kxp

// Opens a file, folder or address. Verbs null, "open" and "explore":
// - an executable file (or a program name found in PATH) is started with
//   `parameters` split by kxp::SplitCommandLine;
// - an address ("scheme:...") or an existing file or folder is handed to the
//   desktop's opener, xdg-open, as its single argument (parameters ignored).
// Returns a value above 32 on success, otherwise SE_ERR_FNF (file missing),
// SE_ERR_NOASSOC (unknown verb or no opener), SE_ERR_ACCESSDENIED or
// SE_ERR_OOM. Never waits for the program.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT show);
inline HINSTANCE ShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                              INT show) {
  return ShellExecuteW(owner, verb, file, parameters, directory, show);
}

// Starts the program named by the first word of the command line (split by
// kxp::SplitCommandLine) with the remaining words as arguments, without
// waiting. Returns 33 on success, 2 when the program is missing, 5 when it may
// not run, 11 for an empty command line, 0 for other failures.
UINT WinExec(LPCSTR commandLine, UINT show);
