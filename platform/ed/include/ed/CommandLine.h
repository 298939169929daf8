// The command line: printing to it, and running commands typed on it.
//
// Output: zcutPrintf formats with the host's wide-printf rules (%s wide,
// %S narrow, "C" locale) and sends the text to the command-line sink, by
// default standard output (UTF-8); kxp::SetCommandLineSink replaces it.
//
// Commands: a name is looked up in the command stack (rx/CommandStack.h) as
// the host does ("_NAME" global name, "." prefix also finds undefined
// commands, "'" asks for a transparent run). Around a command the current
// document is locked (kWrite; kRead for ZCRX_CMD_DOCREADLOCK, kXWrite for
// ZCRX_CMD_DOCEXCLUSIVELOCK, none for ZCRX_CMD_NOINTERNALLOCK and session
// commands) in the document context, and the editor reactors hear
// commandWillStart and then commandEnded, commandCancelled (a prompt of the
// command answered RTCAN) or commandFailed (the function threw). See
// EditorReactor.h for the full order.
#pragma once

#include <functional>
#include <string>

int zcutPrintf(const wchar_t* format, ...);
// Prints a text unchanged (no formatting).
int zcedPrompt(const wchar_t* str);
int zcutPrompt(const wchar_t* str);
// Shows the command prompt again after a dialog: prints "\nCommand: ".
void zcedPostCommandPrompt();

namespace kxp {

using CommandLineSink = std::function<void(const std::wstring& text)>;
// Installs a sink (an empty function restores standard output); returns the
// previous one.
CommandLineSink SetCommandLineSink(CommandLineSink sink);
// Sends text to the sink as it is.
void CommandLineWrite(const std::wstring& text);

enum class CommandResult {
  kEnded,      // the command's function returned
  kCancelled,  // it returned after a prompt answered RTCAN
  kFailed,     // it threw; the exception was caught
  kUnknown,    // no command of that name
  kRejected,   // a non-transparent command asked for transparently
  kLockFailed  // the current document could not be locked for it
};

// Runs one command by name (with the prefixes above).
CommandResult RunCommand(const wchar_t* name);

// Runs the editor's input script at the command prompt until it is empty:
// each text item is a command name, the command's prompts take the items
// after it; Enter and other items at the command prompt are skipped. echo
// prints "Command: NAME" for each command. Returns the number of command
// names met (known or not). Called while a command runs, it runs the rest
// of the script too.
int RunScript(bool echo = true);

// Types text on the command line: its inputs (see
// InputScript::pushCommandLine) go in front of whatever the script holds,
// then the script runs (RunScript). Returns RunScript's count.
int ExecuteCommandLine(const wchar_t* text, bool echo = true);

// Runs the strings queued by ZcApDocManager::sendStringToExecute, oldest
// first, each in its document (activated when the sender asked for it,
// made current otherwise). Strings queued meanwhile run in the same pass, up
// to a fixed bound. Returns the number of strings run.
int PumpQueuedCommands();

// Whether a command runs now, and the names of the running commands from the
// outermost, separated by "'" (the value of CMDNAMES).
bool IsCommandActive();
std::wstring ActiveCommandNames();

}  // namespace kxp
