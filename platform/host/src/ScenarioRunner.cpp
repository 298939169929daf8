#include <host/ScenarioRunner.h>
#include "HostText.h"

#include <host/DrawingFiles.h>

#include <db/Date.h>
#include <ed/CommandLine.h>
#include <ed/InputScript.h>
#include <rx/CommandStack.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <mfc/CString.h>
#include <mfc/Utf16.h>

#include <algorithm>
#include <map>
#include <system_error>

#include <sys/stat.h>

namespace kxp {
namespace {

bool Echo(ScenarioContext&, const ScenarioStep& step, std::wstring&) {
  HostMessage(step.rest);
  return true;
}

bool Load(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  if (zcrxLoadModule(step.args[0].c_str(), false, true)) {
    HostMessage(L"Loaded " + step.args[0] + L".");
    return true;
  }
  error = zcrxDynamicLinker->lastMessage();
  return false;
}

bool Unload(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  if (zcrxUnloadModule(step.args[0].c_str(), false)) {
    HostMessage(L"Unloaded " + step.args[0] + L".");
    return true;
  }
  error = zcrxDynamicLinker->lastMessage();
  return false;
}

// Runs the command as typed on the command line: the current document (if
// any) is locked around it and the editor reactors hear of it.
bool Command(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  switch (RunCommand(step.args[0].c_str())) {
    case CommandResult::kEnded:
      return true;
    case CommandResult::kCancelled:
      error = L"command " + step.args[0] + L" was cancelled";
      return false;
    case CommandResult::kFailed:
      error = L"command " + step.args[0] + L" failed";
      return false;
    case CommandResult::kRejected:
      error = L"command " + step.args[0] + L" cannot run transparently";
      return false;
    case CommandResult::kLockFailed:
      error = L"command " + step.args[0] + L" could not lock the current drawing";
      return false;
    case CommandResult::kUnknown:
      break;
  }
  error = L"unknown command " + step.args[0];
  return false;
}

bool ExpectLoaded(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  if (zcrxAppIsLoaded(step.args[0].c_str())) return true;
  error = L"module " + step.args[0] + L" is not loaded";
  return false;
}

bool ExpectNotLoaded(ScenarioContext&, const ScenarioStep& step, std::wstring& error) {
  if (!zcrxAppIsLoaded(step.args[0].c_str())) return true;
  error = L"module " + step.args[0] + L" is loaded";
  return false;
}

}  // namespace

// Checks a file name from a scenario: relative, inside the folder it is
// taken from, no NUL or backslash. `what` names the kind of file.
static bool CheckRelativeName(const std::wstring& name, const wchar_t* what, std::filesystem::path& relative,
                       std::wstring& error) {
  if (name.empty()) {
    error = std::wstring(L"empty ") + what + L" file name";
    return false;
  }
  const std::wstring quoted = std::wstring(what) + L" file name \"" + name + L"\"";
  if (name.find(L'\0') != std::wstring::npos || name.find(L'\\') != std::wstring::npos) {
    error = quoted + L" contains a NUL or a backslash";
    return false;
  }
  relative = std::filesystem::path(WideToUtf8(name));
  if (relative.is_absolute() || relative.has_root_path()) {
    error = quoted + L" must be relative to the " + what + L" folder";
    return false;
  }
  for (const std::filesystem::path& part : relative) {
    if (part == "..") {
      error = quoted + L" leaves the " + what + L" folder";
      return false;
    }
  }
  if (!relative.has_filename()) {
    error = quoted + L" names a folder";
    return false;
  }
  return true;
}

namespace {

namespace fs = std::filesystem;

// The place `path` names once every symbolic link in it is followed, as the
// system follows them when it opens or makes the file: the links of its
// folders, and a link at its end, also one whose target does not exist yet
// (a write through it makes that target). Parts that do not exist are taken
// as written. False for a loop of links (or a link that cannot be read).
bool FollowLinks(const fs::path& path, fs::path& out) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return false;
  std::vector<fs::path> pending;  // the parts still to walk, the next one last
  for (const fs::path& part : absolute.relative_path()) pending.insert(pending.begin(), part);
  fs::path done = absolute.root_path();
  int links = 0;
  while (!pending.empty()) {
    const fs::path part = std::move(pending.back());
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = done.parent_path();
      continue;
    }
    fs::path next = done / part;
    struct stat st {};
    if (::lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      done = std::move(next);
      continue;
    }
    if (++links > 40) return false;
    const fs::path target = fs::read_symlink(next, ec);
    if (ec || target.empty()) return false;
    if (target.is_absolute()) done = target.root_path();
    const fs::path rest = target.relative_path();
    const std::vector<fs::path> parts(rest.begin(), rest.end());
    pending.insert(pending.end(), parts.rbegin(), parts.rend());
  }
  out = done;
  return true;
}

// Whether `inner` is `folder` or lies below it (both as FollowLinks gives them).
bool IsWithin(const fs::path& inner, const fs::path& folder) {
  auto at = inner.begin();
  for (const fs::path& part : folder) {
    if (part.empty()) continue;
    if (at == inner.end() || *at != part) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool ScenarioContext::outputPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) const {
  if (mOutDir.empty()) {
    error = L"no output folder was given (--out)";
    return false;
  }
  std::filesystem::path relative;
  if (!CheckRelativeName(name, L"output", relative, error)) return false;
  const fs::path candidate = mOutDir / relative;
  const std::wstring quoted = L"output file \"" + name + L"\"";
  if (const std::wstring tooLong = PathLengthProblem(candidate); !tooLong.empty()) {
    error = quoted + L": " + tooLong;
    return false;
  }
  // A link inside the output folder (of a folder or of the file) could lead
  // a write to a file outside it, which a write through a link replaces:
  // the place a name leads to, links followed, must be inside the folder.
  fs::path root, target, folder;
  if (!FollowLinks(mOutDir, root) || !FollowLinks(candidate, target) ||
      !FollowLinks(candidate.parent_path(), folder)) {
    error = quoted + L": the path is a loop of symbolic links";
    return false;
  }
  if (!IsWithin(target, root)) {
    error = quoted + L" leads outside the output folder (through a symbolic link)";
    return false;
  }
  // The run's log is written over whatever bears its name when the run
  // ends: a drawing saved there would be lost without a word.
  const fs::path log = root / kScenarioLogName;
  if (target == log || folder / candidate.filename() == log) {
    error = quoted + L" is the run's log, which the run writes when it ends";
    return false;
  }
  path = candidate;
  return true;
}

bool ScenarioContext::inputPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) const {
  std::filesystem::path relative;
  if (!CheckRelativeName(name, L"input", relative, error)) return false;
  const std::wstring quoted = L"input file \"" + name + L"\"";
  struct Folder {
    const fs::path* path;
    const wchar_t* what;
  };
  for (const Folder& folder : {Folder{&mScenarioDir, L"scenario"}, Folder{&mOutDir, L"output"}}) {
    if (folder.path->empty()) continue;
    const fs::path candidate = *folder.path / relative;
    if (const std::wstring tooLong = PathLengthProblem(candidate); !tooLong.empty()) {
      error = quoted + L": " + tooLong;
      return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A link that leads out of the folder is refused as ".." is: a scenario
    // reads only what lies in its folders.
    fs::path root, target;
    if (!FollowLinks(*folder.path, root) || !FollowLinks(candidate, target)) {
      error = quoted + L": the path is a loop of symbolic links";
      return false;
    }
    if (!IsWithin(target, root)) {
      error = quoted + L" leads outside the " + folder.what + L" folder (through a symbolic link)";
      return false;
    }
    path = candidate;
    return true;
  }
  error = quoted + L" not found in the scenario folder or the output folder";
  return false;
}

ScenarioRunner::ScenarioRunner() {
  addVerb(L"echo", {L"echo <text>", L"print the text", 0, -1, &Echo});
  addVerb(L"load", {L"load <module>", L"load a module (bare names: --modules folders, then the host's folder)", 1,
                    1, &Load});
  addVerb(L"unload", {L"unload <module>", L"release one load of a module", 1, 1, &Unload});
  addVerb(L"command", {L"command <name>", L"run a command by local or global name (\"_NAME\": global name)", 1, 1,
                       &Command});
  addVerb(L"expect-loaded", {L"expect-loaded <module>", L"fail unless the module is loaded", 1, 1, &ExpectLoaded});
  addVerb(L"expect-not-loaded", {L"expect-not-loaded <module>", L"fail if the module is loaded", 1, 1,
                                 &ExpectNotLoaded});
}

void ScenarioRunner::addVerb(const std::wstring& name, Verb verb) { mVerbs[LowerAscii(name)] = std::move(verb); }

bool ScenarioRunner::hasVerb(const std::wstring& name) const { return mVerbs.count(LowerAscii(name)) != 0; }

std::wstring ScenarioRunner::usage() const {
  std::wstring text;
  for (const auto& [name, verb] : mVerbs) {
    std::wstring line = L"  " + verb.usage;
    if (!verb.help.empty()) {
      line.resize(std::max<std::size_t>(line.size() + 1, 30), L' ');
      line += verb.help;
    }
    text += line + L"\n";
  }
  return text;
}

bool ScenarioRunner::run(const std::vector<ScenarioStep>& steps, ScenarioContext& context, int& errorLine,
                         std::wstring& error) const {
  // The verbs that close a section, and the verb that opens each.
  std::map<std::wstring, std::wstring> closers;
  for (const auto& [name, verb] : mVerbs) {
    if (!verb.endVerb.empty()) closers[LowerAscii(verb.endVerb)] = name;
  }
  const ScenarioStep* open = nullptr;  // the step that opened the current section
  std::wstring openEnd;
  for (const ScenarioStep& step : steps) {
    const std::wstring name = LowerAscii(step.verb);
    const auto found = mVerbs.find(name);
    errorLine = step.line;
    if (found == mVerbs.end()) {
      error = L"unknown verb \"" + step.verb + L"\"";
      return false;
    }
    const Verb& verb = found->second;
    const int n = static_cast<int>(step.args.size());
    if (n < verb.minArgs || (verb.maxArgs >= 0 && n > verb.maxArgs)) {
      error = L"wrong number of arguments; usage: " + verb.usage;
      return false;
    }
    if (!verb.endVerb.empty()) {
      if (open != nullptr) {
        error = L"\"" + name + L"\" inside the \"" + LowerAscii(open->verb) + L"\" of line " +
                std::to_wstring(open->line) + L" (they do not nest)";
        return false;
      }
      open = &step;
      openEnd = LowerAscii(verb.endVerb);
    } else if (const auto closer = closers.find(name); closer != closers.end()) {
      if (open == nullptr || name != openEnd) {
        error = L"\"" + name + L"\" without \"" + closer->second + L"\"";
        return false;
      }
      open = nullptr;
    }
  }
  if (open != nullptr) {
    errorLine = open->line;
    error = L"\"" + LowerAscii(open->verb) + L"\" is not closed (\"" + openEnd + L"\" is missing)";
    return false;
  }
  // Input typed ahead by an earlier run must not answer this run's prompts,
  // and a clock it fixed must not date this run's drawings.
  InputScript::instance().clear();
  SetFixedDrawingTime(nullptr);
  struct ClockReset {
    ~ClockReset() { SetFixedDrawingTime(nullptr); }
  } clockReset;
  for (const ScenarioStep& step : steps) {
    errorLine = step.line;
    const Verb& verb = mVerbs.at(LowerAscii(step.verb));
    std::wstring why;
    bool ok = false;
    try {
      ok = verb.action(context, step, why);
    } catch (const std::exception& e) {
      why = L"internal error: " + Utf8ToWide(e.what());
    } catch (...) {
      why = L"internal error";
    }
    if (!ok) {
      error = why.empty() ? L"step failed" : why;
      return false;
    }
  }
  errorLine = 0;
  error.clear();
  return true;
}

}  // namespace kxp
