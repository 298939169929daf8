// The host program kxhost: command-line options and the run from start-up
// (modules loaded in dependency order, kInitAppMsg) through the scenario to
// shut-down (kPreQuitMsg, kQuitMsg, then kUnloadAppMsg to every module, newest
// first).
#pragma once

#include <string>
#include <vector>

namespace kxp {

struct HostOptions {
  std::vector<std::string> moduleFolders;  // --modules (repeatable), searched in order
  std::vector<std::string> loads;          // --load (repeatable); empty: every deliverable found
  std::string scenario;                    // --scenario
  std::string outDir;                      // --out
  bool help = false;                       // --help / -h
};

struct HostArguments {
  bool ok = false;
  HostOptions options;
  std::wstring error;  // why the arguments were refused
};

// Exit codes of kxhost.
inline constexpr int kHostExitOk = 0;
inline constexpr int kHostExitFailure = 1;  // a module did not load, the scenario failed
inline constexpr int kHostExitUsage = 2;    // bad command line

// Parses the arguments after the program name. Accepts "--opt value" and
// "--opt=value".
HostArguments ParseHostArguments(const std::vector<std::string>& args);

// The --help text, including the scenario format and its verbs.
std::wstring HostUsage();

// Runs the host; returns the exit code. Messages go to the host message output
// (standard output) and errors to standard error; both are also written to
// <out>/kxhost.log when an output folder is given.
int RunHost(const HostOptions& options);

}  // namespace kxp
