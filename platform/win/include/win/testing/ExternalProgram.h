// Test support: run an outside program (the DXF and workbook checkers run by
// /usr/bin/python3) with an argument vector, no shell, and collect what it
// prints. Header-only so that any test program can use it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kxp::testing {

// Runs args[0] (a path) with the arguments; standard output and error go to
// output. Returns the exit status, or -1 when the program could not run.
inline int runProgram(const std::vector<std::string>& args, std::string& output) {
  namespace fs = std::filesystem;
  static int serial = 0;
  const fs::path out = fs::temp_directory_path() /
                       ("kx-run-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = args.empty() ? -1 : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  output = ss.str();
  std::error_code ec;
  fs::remove(out, ec);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The Python of the system's packages (python3-ezdxf, python3-openpyxl).
inline const char* systemPython() { return "/usr/bin/python3"; }

// True when the system Python can import the module.
inline bool pythonHas(const char* module) {
  std::string out;
  return std::filesystem::exists(systemPython()) &&
         runProgram({systemPython(), "-c", std::string("import ") + module}, out) == 0;
}

inline bool ezdxfAvailable() {
  static const bool available = pythonHas("ezdxf");
  return available;
}

}  // namespace kxp::testing
