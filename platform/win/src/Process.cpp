/*
 * Starts programs through posix_spawn and builds the Windows-style launch calls on top.
 * ShellExecuteW and WinExec split their text with SplitCommandLine, go through StartProcess and
 * translate its StartStatus into the numbers their callers expect. ShellExecuteW also passes
 * addresses, folders and files that cannot be executed to xdg-open. StartProcess is the one place
 * that creates a child, and it also collects the child's exit, either by waiting or on a
 * background thread.
 */
#include <win/Process.h>

#include "Internal.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using kxp::StartStatus;

StartStatus FromSpawnError(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return StartStatus::NotFound;
    case EACCES:
    case EPERM: return StartStatus::PermissionDenied;
    default: return StartStatus::SpawnFailed;
  }
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return CurrentFolder() + "/" + path;
}

// Finds a program name in PATH; empty when not found.
std::string SearchPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  // Used when PATH is not set at all.
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    // An empty entry in PATH stands for the current folder.
    std::string candidate = (end > start ? path.substr(start, end - start) : std::string(".")) + "/" + name;
    struct stat st {};
    // Folders usually pass the X_OK test as well, so the entry also has to be a regular file.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

namespace kxp {

const wchar_t* StartStatusText(StartStatus status) {
  switch (status) {
    case StartStatus::Ok: return L"started";
    case StartStatus::NotFound: return L"the program was not found";
    case StartStatus::PermissionDenied: return L"the program may not be executed";
    case StartStatus::InvalidArgument: return L"the program name or an argument is invalid";
    case StartStatus::BadDirectory: return L"the working folder does not exist";
    case StartStatus::SpawnFailed: return L"the program could not be started";
    case StartStatus::WaitFailed: return L"the end of the program could not be awaited";
  }
  return L"unknown";
}

// Without `wait`, Ok means only that the child was started, and `exitCode` is left unwritten.
StartStatus StartProcess(const std::wstring& program, const std::vector<std::wstring>& args, bool wait,
                         int* exitCode, const std::wstring& workingDirectory) {
  // A null inside the text would cut the C strings handed to the system, so it is refused
  // beforehand.
  if (program.empty() || program.find(L'\0') != std::wstring::npos ||
      workingDirectory.find(L'\0') != std::wstring::npos)
    return StartStatus::InvalidArgument;
  for (const std::wstring& a : args)
    if (a.find(L'\0') != std::wstring::npos) return StartStatus::InvalidArgument;

  std::string prog = win::NativePath(program);
  const bool hasSeparator = prog.find('/') != std::string::npos;
  // A relative program path names a file relative to our current folder, not
  // to the child's working folder.
  if (hasSeparator) prog = Absolute(prog);
  std::string folder;
  if (!workingDirectory.empty()) {
    folder = win::NativePath(workingDirectory);
    // Checked beforehand because a failed folder change would come back from the spawn as ENOENT
    // and be reported as NotFound.
    if (!IsDirectory(folder)) return StartStatus::BadDirectory;
  }

  // Owns the bytes that `argv` points into, so it has to outlive the spawn. The pointers are
  // gathered only once it is full, since growing the vector could move the strings.
  std::vector<std::string> store;
  store.reserve(args.size() + 1);
  store.push_back(prog);
  for (const std::wstring& a : args) store.push_back(win::ToUtf8(a));
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals are inherited across exec, so the child is given an empty mask and
  // default handling. Both sets take effect only through the flags set below.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  // A name without a separator is looked up in PATH by posix_spawnp.
  int rc = hasSeparator ? posix_spawn(&pid, prog.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawnp(&pid, prog.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return FromSpawnError(rc);

  if (!wait) {
    // A child that is never waited for stays behind as a zombie, so a detached thread collects it.
    // It copies `pid`, because this call has returned by then.
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return StartStatus::Ok;
  }
  int status = 0;
  pid_t w;
  while ((w = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (w != pid) return StartStatus::WaitFailed;
  if (exitCode) {
    // A child killed by a signal is reported the way shells do it: SIGKILL, number 9, gives 137.
    if (WIFEXITED(status)) *exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) *exitCode = 128 + WTERMSIG(status);
    else *exitCode = -1;
  }
  return StartStatus::Ok;
}

// Splits at blanks outside quotes, so `a "b c"` gives two arguments. A quote left open runs to the
// end of the line.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
  std::vector<std::wstring> out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; };
  while (true) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::wstring arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == L'\\') {
        std::size_t slashes = 0;
        while (i < n && line[i] == L'\\') {
          ++slashes;
          ++i;
        }
        if (i < n && line[i] == L'"') {
          // Before a quote, each pair of backslashes yields one. Three and a quote give a
          // backslash and a literal quote; two and a quote give a backslash, and the quote then
          // opens or closes a quoted part.
          arg.append(slashes / 2, L'\\');
          if (slashes % 2 == 1) {
            arg.push_back(L'"');
            ++i;
          }
          // An even count leaves the quote to the quote rule below.
        } else {
          // Backslashes not followed by a quote are literal, so C:\dir needs no doubling.
          arg.append(slashes, L'\\');
        }
      } else if (line[i] == L'"') {
        // Inside quotes a doubled quote stands for one literal quote and the quoted part goes on:
        // "a""b" gives a"b.
        if (quoted && i + 1 < n && line[i + 1] == L'"') {
          arg.push_back(L'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    // Added even when empty, so that "" passes an empty argument.
    out.push_back(std::move(arg));
  }
  return out;
}

}  // namespace kxp

namespace {

HINSTANCE Result(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsAddress(const std::wstring& s) {
  // "scheme:" with a scheme of two or more characters (one letter would be a
  // drive).
  std::size_t colon = s.find(L':');
  if (colon == std::wstring::npos || colon < 2) return false;
  if (!((s[0] >= L'a' && s[0] <= L'z') || (s[0] >= L'A' && s[0] <= L'Z'))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    wchar_t c = s[i];
    bool ok = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'+' ||
              c == L'-' || c == L'.';
    if (!ok) return false;
  }
  return true;
}

// Callers of ShellExecute take a value above 32 as success, so 42 only has to lie above that; the
// SE_ERR_ codes lie below it.
INT_PTR FromStart(StartStatus s) {
  switch (s) {
    case StartStatus::Ok: return 42;
    case StartStatus::NotFound: return SE_ERR_FNF;
    case StartStatus::PermissionDenied: return SE_ERR_ACCESSDENIED;
    case StartStatus::BadDirectory: return SE_ERR_PNF;
    default: return SE_ERR_OOM;
  }
}

INT_PTR OpenWithDesktop(const std::string& target) {
  std::string opener = SearchPath("xdg-open");
  if (opener.empty()) return SE_ERR_NOASSOC;
  // The opener is not waited for, so success means that it started, not that it could open the
  // target.
  return FromStart(kxp::StartProcess(kxp::win::WidePath(opener), {kxp::win::FromUtf8(target)}, false));
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, INT) {
  if (file == nullptr || *file == L'\0') return Result(SE_ERR_FNF);
  const std::wstring v = verb ? verb : L"";
  // Both verbs, and a missing one, lead to the same handling.
  if (!v.empty() && !kxp::win::EqualNoCase(v, L"open") && !kxp::win::EqualNoCase(v, L"explore"))
    return Result(SE_ERR_NOASSOC);
  const std::wstring f = file;
  const std::wstring dir = directory ? directory : L"";
  if (IsAddress(f)) return Result(OpenWithDesktop(kxp::win::ToUtf8(f)));

  std::string path = kxp::win::NativePath(f);
  std::vector<std::wstring> args = kxp::SplitCommandLine(parameters ? parameters : L"");
  const bool hasSeparator = path.find('/') != std::string::npos;
  // A relative name is tried in the given folder first. If it is not there, it is left as it is
  // and tried in the current folder, then in PATH.
  if (path[0] != '/' && !dir.empty()) {
    std::string inDir = kxp::win::NativePath(dir) + "/" + path;
    struct stat st {};
    if (::stat(inDir.c_str(), &st) == 0) path = inDir;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A name with a separator names one particular file, so PATH is not searched for it.
    if (hasSeparator) return Result(SE_ERR_FNF);
    std::string found = SearchPath(path);
    if (found.empty()) return Result(SE_ERR_FNF);
    return Result(FromStart(kxp::StartProcess(kxp::win::WidePath(found), args, false, nullptr, dir)));
  }
  // StartProcess would look up a bare name in PATH instead of using the file just found, so the
  // path is made absolute first.
  path = Absolute(path);
  if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0)
    return Result(FromStart(kxp::StartProcess(kxp::win::WidePath(path), args, false, nullptr, dir)));
  return Result(OpenWithDesktop(path));
}

// No shell is involved, so characters such as '|' reach the program as plain arguments. Callers
// take a value above 31 as success; a null or blank command line gives 11.
UINT WinExec(LPCSTR commandLine, UINT) {
  if (commandLine == nullptr) return 11;
  std::vector<std::wstring> words = kxp::SplitCommandLine(kxp::win::FromUtf8(commandLine));
  if (words.empty()) return 11;
  std::wstring program = words.front();
  words.erase(words.begin());
  switch (kxp::StartProcess(program, words, false)) {
    case StartStatus::Ok: return 33;
    case StartStatus::NotFound: return 2;
    case StartStatus::PermissionDenied: return 5;
    case StartStatus::InvalidArgument: return 11;
    default: return 0;
  }
}
