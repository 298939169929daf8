// The host program kxhost: command-line options and the run from start-up
// (modules loaded in dependency order, kInitAppMsg) through the scenario to
// shut-down (kPreQuitMsg, kQuitMsg, then kUnloadAppMsg to every module, newest
// first).
#pragma once

#include <string>
#include <vector>

namespace kxp {

// What a run does: a scenario (with --scenario; without it only start-up
// and shut-down), or one of the one-file commands (host/FileCommands.h).
enum class HostCommand { kScenario, kConvert, kInfo };

struct HostOptions {
  HostCommand command = HostCommand::kScenario;
  std::vector<std::string> files;          // convert: IN OUT; info: FILE (as given)
  std::vector<std::string> moduleFolders;  // --modules (repeatable), searched in order
  std::vector<std::string> loads;          // --load (repeatable); empty: every deliverable found
  std::string scenario;                    // --scenario
  std::string outDir;                      // --out
  bool help = false;                       // --help / -h
  bool version = false;                    // --version
  bool plain = false;                      // --plain (convert to DXF: objects as plain entities)
};

struct HostArguments {
  bool ok = false;
  HostOptions options;
  std::wstring error;  // why the arguments were refused (one line)
};

// The release of kxhost and its modules, for --version.
inline constexpr const wchar_t* kHostVersion = L"20.0";

// Exit codes of kxhost.
inline constexpr int kHostExitOk = 0;
inline constexpr int kHostExitFailure = 1;  // a module did not load, the scenario failed
inline constexpr int kHostExitUsage = 2;    // bad command line

// Parses the arguments after the program name: options ("--opt value" or
// "--opt=value") anywhere, the command and its files in order; after "--"
// every argument is a file.
HostArguments ParseHostArguments(const std::vector<std::string>& args);

// The --help text, including the one-file commands, the scenario format and
// its verbs.
std::wstring HostUsage();

// The --version line.
std::wstring HostVersion();

// Runs the host; returns the exit code. Messages go to the host message output
// (standard output) and errors to standard error, one line each; both are
// also written to <out>/kxhost.log when an output folder is given, and the
// folder is named once at the end of the run.
int RunHost(const HostOptions& options);

}  // namespace kxp
