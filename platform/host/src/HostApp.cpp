/*
 * Turns the command line into one run of the host and an exit code. ParseHostArguments fills the
 * options and rejects bad combinations. RunHost then routes host messages into a Transcript and
 * calls Run, which prepares the output folder, parses the scenario, starts the modules, does the
 * work and shuts down. One Transcript is passed by reference through the whole run: it prints each
 * text as it comes and keeps a copy, which RunHost saves as the log when there is an output
 * folder. The run code indexes the file list without checking its size, so it relies on options
 * the parser has accepted.
 */
#include <host/HostApp.h>

#include <host/DrawingFiles.h>
#include <host/DrawingVerbs.h>
#include <host/FileCommands.h>
#include <host/ModuleCatalog.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ap/DocumentServices.h>
#include <db/TempFiles.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>
#include <db/DwgFile.h>
#include <db/SupportFiles.h>
#include <ed/FindFile.h>

#include <mfc/Utf16.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace kxp {
namespace {

namespace fs = std::filesystem;

// Collects everything the host says so it can be saved as the run's log.
class Transcript {
public:
  void message(const std::wstring& text) {
    const std::string bytes = WideToUtf8(text);
    // An empty text is dropped, so it leaves no blank line on the screen or in the log.
    if (bytes.empty() && text.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    mText += bytes + "\n";
  }
  // Always one line, whatever the text a library gave.
  void error(const std::wstring& text) {
    // Flushing stdout first keeps the two streams in order when both go to the same terminal or
    // file.
    std::fflush(stdout);
    const std::string bytes = "kxhost: error: " + WideToUtf8(OneLine(text));
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    mText += bytes + "\n";
  }
  // Writes the log next to its final name, then renames it into place, so a
  // reader never sees a half-written file.
  bool save(const fs::path& file, std::wstring& why) const {
    // The process id keeps two hosts writing to one folder apart: process 4711 saving kxhost.log
    // uses kxhost.log.tmp4711. The temporary file shares the folder of the final one because a
    // rename works only within one file system.
    const fs::path temp = file.parent_path() / (file.filename().string() + ".tmp" + std::to_string(::getpid()));
    const TempFileNotice notice(temp.string());  // removed if the program is interrupted
    {
      // Made anew, never opened through what bears its name already (a link
      // planted there would lead the log outside the output folder).
      std::error_code ec;
      // A leftover from an earlier process with the same id would make the O_EXCL open below fail,
      // so it is removed first. An error here is ignored, since the open reports what matters.
      fs::remove(temp, ec);
      const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      bool written = fd >= 0;
      // One write may take only part of the data. With 10000 bytes and a first write of 4096, the
      // next call starts at 4096 and asks for 5904. An interrupted call is repeated without moving
      // on, and a return of 0 counts as failure so that the loop cannot spin. An empty log skips
      // the loop and still gives a file.
      for (std::size_t at = 0; written && at < mText.size();) {
        const ssize_t n = ::write(fd, mText.data() + at, mText.size() - at);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) at += static_cast<std::size_t>(n);
      }
      // Some file systems report a failed write only at close, so its result counts too.
      if (fd >= 0 && ::close(fd) != 0) written = false;
      if (!written) {
        // Without a descriptor this call created nothing, so whatever bears the name is left
        // alone.
        if (fd >= 0) fs::remove(temp, ec);
        why = L"cannot write " + Utf8ToWide(temp.string());
        return false;
      }
    }
    std::error_code ec;
    // On POSIX the rename replaces an earlier log in a single step.
    fs::rename(temp, file, ec);
    if (ec) {
      fs::remove(temp, ec);
      why = L"cannot write " + Utf8ToWide(file.string());
      return false;
    }
    return true;
  }

private:
  std::string mText;
};

// Options listed here must also have a branch at the end of ParseHostArguments. The last branch
// there is a plain else for --out, so an option added only here would be stored as the output
// folder.
bool TakesValue(const std::string& option) {
  return option == "--modules" || option == "--load" || option == "--scenario" || option == "--out";
}

// The separator goes in only once there is text before it: "a" and "b" with ", " give "a, b".
// Empty parts at the front therefore add no separator.
std::wstring Join(const std::vector<std::wstring>& parts, const wchar_t* separator) {
  std::wstring out;
  for (const std::wstring& p : parts) out += (out.empty() ? L"" : separator) + p;
  return out;
}

// Linux keeps the running program's path behind this link. If it cannot be read, the working
// folder stands in.
fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : exe.parent_path();
}

// Start-up: the modules asked for, or every deliverable present. The modules
// no other one needs start first and load their own dependencies through
// the module map; what is still missing afterwards is loaded directly.
// `quiet`: no message about what was loaded (the one-file commands).
bool StartModules(const HostOptions& options, Transcript& log, bool quiet) {
  std::vector<std::wstring> folders;
  for (const std::string& f : options.moduleFolders) {
    std::error_code ec;
    // A missing folder ends the start before any module loads, so a mistyped --modules is reported
    // instead of merely finding nothing.
    if (!fs::is_directory(f, ec)) {
      log.error(L"module folder " + Utf8ToWide(f) + L" does not exist");
      return false;
    }
    // Absolute paths keep their meaning even if the working folder changes later.
    folders.push_back(Utf8ToWide(fs::absolute(f, ec).lexically_normal().string()));
  }
  SetModuleSearchPath(folders);
  // The host's own support folders are on its support-file search path.
  SetSupportSearchPath(SupportFolders());

  std::vector<std::wstring> toLoad;
  // Any --load switches the discovery off: only the modules named are started here, along with
  // what they pull in themselves.
  if (!options.loads.empty()) {
    std::vector<std::wstring> asked;
    for (const std::string& l : options.loads) asked.push_back(Utf8ToWide(l));
    toLoad = StartupOrder(asked);
  } else {
    // Without --modules the search falls back to the program's own folder. This fallback serves
    // the discovery only and is not added to the search path set above.
    std::vector<std::string> searched = options.moduleFolders;
    if (searched.empty()) searched.push_back(ProgramFolder().string());
    std::vector<std::wstring> found;
    for (const std::string& folder : searched) {
      for (const std::string& path : FindDeliverablesIn(folder)) found.push_back(Utf8ToWide(path));
    }
    toLoad = StartupOrder(found);
    if (toLoad.empty() && !quiet) {
      std::vector<std::wstring> names;
      for (const std::string& f : searched) names.push_back(Utf8ToWide(f));
      log.message(L"No deliverable modules found in " + Join(names, L", ") + L".");
    }
  }
  for (const std::wstring& module : toLoad) {
    if (zcrxAppIsLoaded(module.c_str())) continue;  // loaded by a module that needs it
    // The first failure ends the start. Modules loaded before it stay loaded until the shut-down
    // part of Run unloads them.
    if (!zcrxLoadModule(module.c_str(), false, false)) {
      log.error(OneLine(zcrxDynamicLinker->lastMessage()));
      return false;
    }
  }
  if (!quiet) {
    std::vector<std::wstring> names;
    // The names come from the loader and not from toLoad, because modules may have brought in
    // others.
    for (const LoadedModuleInfo& m : LoadedModules()) names.push_back(m.name);
    log.message(L"Modules loaded: " + (names.empty() ? std::wstring(L"none") : Join(names, L", ")) + L".");
  }
  return true;
}

int RunScenario(const HostOptions& options, const ScenarioParseResult& scenario, const fs::path& outDir,
                Transcript& log) {
  // With no scenario the run is just a start and a stop, and it succeeds once the modules have
  // loaded.
  if (options.scenario.empty()) return kHostExitOk;
  const std::wstring scenarioName = Utf8ToWide(options.scenario);
  ScenarioRunner runner;
  AddDrawingVerbs(runner);
  ScenarioContext context(outDir);
  const fs::path scenarioDir = fs::path(options.scenario).parent_path();
  // A bare file name has an empty parent path, so "steps.txt" gives "." as its folder.
  context.setScenarioDir(scenarioDir.empty() ? fs::path(".") : scenarioDir);
  // The files modules make from a drawing go into the output folder too,
  // not beside a drawing read from elsewhere (the scenario's folder).
  std::error_code ec;
  // Puts the previous folder back when the function is left, whether by a normal return, a failed
  // step or an exception. The setter returns the old value, which the aggregate initialization
  // stores in the field.
  struct FolderForModules {
    std::wstring old;
    ~FolderForModules() { SetHostOutputFolder(std::move(old)); }
  } folderForModules{
      SetHostOutputFolder(outDir.empty() ? std::wstring() : Utf8ToWide(fs::absolute(outDir, ec).lexically_normal().string()))};
  int line = 0;
  std::wstring error;
  log.message(L"Running scenario " + scenarioName + L".");
  if (!runner.run(scenario.steps, context, line, error)) {
    // The runner fills in the line and the text of the failed step, giving a message of the form
    // file:line: reason.
    log.error(scenarioName + L":" + std::to_wstring(line) + L": " + error);
    return kHostExitFailure;
  }
  log.message(L"Scenario finished: " + std::to_wstring(scenario.steps.size()) + L" steps.");
  return kHostExitOk;
}

// The file indexes rest on CheckCommand, which demands exactly two files for convert and one for
// info. The second file is touched only on the convert branch.
int RunFileCommand(const HostOptions& options, Transcript& log) {
  std::wstring text, error;
  const bool ok = options.command == HostCommand::kConvert
                      ? ConvertDrawing(options.files[0], options.files[1], text, error, options.plain)
                      : DescribeDrawing(options.files[0], text, error);
  if (!ok) {
    log.error(error);
    return kHostExitFailure;
  }
  while (!text.empty() && text.back() == L'\n') text.pop_back();
  // The transcript ends the text with a newline of its own, which is why the trailing ones were
  // stripped above.
  log.message(text);
  return kHostExitOk;
}

// Runs the phases in a fixed order. Failures of the output folder or the scenario return at once,
// as no module is loaded yet; from the module start on, control goes through the shut-down below
// whether the work succeeded or not.
int Run(const HostOptions& options, Transcript& log) {
  // Output folder first: everything later may write into it.
  fs::path outDir;
  if (!options.outDir.empty()) {
    outDir = fs::path(options.outDir);
    std::error_code ec;
    // The error code is not looked at; the folder test that follows decides. It accepts a folder
    // that was already there and refuses a plain file bearing the name.
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) {
      const std::wstring tooLong = PathLengthProblem(outDir);
      log.error(L"cannot create the output folder " + Utf8ToWide(options.outDir) +
                (tooLong.empty() ? std::wstring() : L": " + tooLong));
      return kHostExitFailure;
    }
  }

  // The scenario is read and checked before any module loads.
  ScenarioParseResult scenario;
  scenario.ok = true;
  if (!options.scenario.empty()) {
    scenario = LoadScenarioFile(options.scenario);
    // The line number is put in only when it is above zero, so an error without a line reads file:
    // reason.
    if (!scenario.ok) {
      log.error(Utf8ToWide(options.scenario) +
                (scenario.errorLine > 0 ? L":" + std::to_wstring(scenario.errorLine) : L"") + L": " + scenario.error);
      return kHostExitFailure;
    }
  }

  // The one-file commands say only what they did: what the modules and
  // the loader say while they start and stop is not shown.
  const bool fileCommand = options.command != HostCommand::kScenario;
  // Holds the sink that was active before muting, and stays empty for a scenario run. Errors of
  // the module start remain visible while muted, because StartModules writes them straight to the
  // transcript and not through the sink.
  std::optional<HostMessageSink> shown;
  if (fileCommand) shown = SetHostMessageSink([](const std::wstring&) {});
  // This value stands when StartModules returns false.
  int exitCode = kHostExitFailure;
  if (StartModules(options, log, fileCommand)) {
    // The sink is restored for the work itself and muted again afterwards, so that only the load
    // and unload chatter is lost.
    if (shown) SetHostMessageSink(*shown);
    exitCode = fileCommand ? RunFileCommand(options, log) : RunScenario(options, scenario, outDir, log);
    if (shown) SetHostMessageSink([](const std::wstring&) {});
  }

  // Shut-down: the drawings close before the modules hear that the host quits.
  CloseAllDocuments();
  // Both messages go out before the unload, because a module must still be loaded to receive them.
  BroadcastAppMessage(kPreQuitMsg, nullptr);
  BroadcastAppMessage(kQuitMsg, nullptr);
  UnloadAllModules(true);
  if (shown) SetHostMessageSink(*shown);
  return exitCode;
}

}  // namespace

namespace {

// The checks that need the whole command line.
bool CheckCommand(HostOptions& o, std::wstring& error) {
  // Without a command word, leftover words are most likely a mistyped command. For "convrt a.kxd
  // b.dxf" the message names "convrt", the first of them.
  if (o.command == HostCommand::kScenario) {
    if (!o.files.empty()) {
      error = L"\"" + Utf8ToWide(o.files.front()) +
              L"\" is not a command (convert, info); a scenario is run with --scenario";
      return false;
    }
    return true;
  }
  const bool convert = o.command == HostCommand::kConvert;
  const wchar_t* name = convert ? L"convert" : L"info";
  if (!o.scenario.empty() || !o.outDir.empty()) {
    error = std::wstring(L"--scenario and --out do not go with ") + name;
    return false;
  }
  if (o.plain && !convert) {
    error = L"--plain goes only with convert";
    return false;
  }
  const std::size_t wanted = convert ? 2 : 1;
  if (o.files.size() != wanted) {
    error = convert ? L"convert takes two files: convert IN OUT" : L"info takes one file: info FILE";
    return false;
  }
  // The parser lets an empty argument through as a file, so it is caught here.
  for (const std::string& f : o.files) {
    if (f.empty()) {
      error = std::wstring(name) + L" was given an empty file name";
      return false;
    }
  }
  // The output format follows from the file name, so an unknown ending is refused before any
  // module loads. The input is not checked this way, since its content can decide.
  if (convert && DrawingFileKindOf(std::filesystem::path(o.files[1])) == DrawingFileKind::kUnknown) {
    error = L"the output " + Utf8ToWide(o.files[1]) + L" must end in .kxd, .dxf, .svg or .png";
    return false;
  }
  // Plain without convert was refused above, so a second file is sure to exist here.
  if (o.plain && DrawingFileKindOf(std::filesystem::path(o.files[1])) != DrawingFileKind::kDxf) {
    error = L"--plain writes DXF: the output " + Utf8ToWide(o.files[1]) + L" must end in .dxf";
    return false;
  }
  return true;
}

}  // namespace

HostArguments ParseHostArguments(const std::vector<std::string>& args) {
  HostArguments result;
  HostOptions& o = result.options;
  // Nothing asked: say how to ask rather than load every module for nothing.
  if (args.empty()) {
    result.error = L"nothing to do: kxhost convert IN OUT | info FILE | --scenario FILE [--out FOLDER]";
    return result;
  }
  bool commandSeen = false;
  bool onlyFiles = false;  // after "--"
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A word that is not an option: the command, then its files.
    if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
      // Only the first such word is the command. In "convert info out.dxf" the word info is the
      // input file, and after "--" even a first convert is taken as a file.
      if (!commandSeen && !onlyFiles && (arg == "convert" || arg == "info")) {
        o.command = arg == "convert" ? HostCommand::kConvert : HostCommand::kInfo;
        commandSeen = true;
      } else {
        o.files.push_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
      continue;
    }
    std::string option = arg;
    std::string value;
    bool hasValue = false;
    const std::size_t eq = option.find('=');
    // The split is at the first equals sign, so "--out=a=b" gives the value "a=b". The value is
    // copied before the resize cuts it off. Short options are not split, which makes "-h=1" an
    // unknown option.
    if (option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
      hasValue = true;
    }
    if (option == "--help" || option == "-h" || option == "--version" || option == "--plain") {
      if (hasValue) {
        result.error = L"option " + Utf8ToWide(option) + L" takes no value";
        return result;
      }
      (option == "--version" ? o.version : option == "--plain" ? o.plain : o.help) = true;
      continue;
    }
    if (!TakesValue(option)) {
      result.error = L"unknown option " + Utf8ToWide(arg);
      return result;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        result.error = L"option " + Utf8ToWide(option) + L" needs a value";
        return result;
      }
      // The next argument is taken whatever it looks like, so "--out --plain" names a folder
      // "--plain". Advancing the index keeps it from being read again as an option.
      value = args[++i];
    }
    // Empty strings mean "not given" for the scenario and output folder, both in the duplicate
    // tests below and later in the run, so an empty value cannot be accepted.
    if (value.empty()) {
      result.error = L"option " + Utf8ToWide(option) + L" needs a non-empty value";
      return result;
    }
    if (option == "--modules") {
      o.moduleFolders.push_back(value);
    } else if (option == "--load") {
      o.loads.push_back(value);
    } else if (option == "--scenario") {
      if (!o.scenario.empty()) {
        result.error = L"option --scenario given twice";
        return result;
      }
      o.scenario = value;
    } else {
      if (!o.outDir.empty()) {
        result.error = L"option --out given twice";
        return result;
      }
      o.outDir = value;
    }
  }
  // Help and version skip the combination checks, so they work beside an otherwise incomplete
  // command. Errors found while reading the arguments still win.
  if (!o.help && !o.version && !CheckCommand(o, result.error)) return result;
  result.ok = true;
  return result;
}

std::wstring HostVersion() {
  return std::wstring(L"kxhost ") + kHostVersion + L" (native drawing format " +
         std::to_wstring(kDrawingFormatVersion) + L", DXF export AC1027)";
}

// Builds a runner only to ask it for its verb list. It is filled by the same call RunScenario
// uses, so the help shows the drawing verbs a scenario can use.
std::wstring HostUsage() {
  ScenarioRunner runner;
  AddDrawingVerbs(runner);
  return L"Usage: kxhost convert IN OUT [--plain] [--modules <folder>]... [--load <module>]...\n"
         L"       kxhost info FILE [--modules <folder>]... [--load <module>]...\n"
         L"       kxhost [--modules <folder>]... [--load <module>]... [--scenario <file>] [--out <folder>]\n"
         L"       kxhost --help | --version\n"
         L"\n"
         L"Loads the modules (.zrx), then works on one file or runs a scenario.\n"
         L"  convert IN OUT      read the drawing IN (.kxd native, .dxf DXF; other names by their\n"
         L"                      content) and write OUT: .kxd native, .dxf DXF, .svg or .png a\n"
         L"                      picture of model space (1024 x 768)\n"
         L"  --plain             with convert to .dxf: each object of the system written as the plain\n"
         L"                      entities of its drawing (a block inserted where it stands, on its\n"
         L"                      layer), for readers that do not show proxy graphics\n"
         L"  info FILE           the drawing's format and version, its entities per type, block\n"
         L"                      definitions, layers and extents\n"
         L"                      (files are taken as given: absolute, or relative to the working\n"
         L"                      folder; after -- every argument is a file)\n"
         L"  --modules <folder>  folder searched for modules (repeatable; default: the program's folder)\n"
         L"  --load <module>     module to load at start-up (repeatable); without it every deliverable\n"
         L"                      module found in the module folders is loaded, in dependency order\n"
         L"  --scenario <file>   scenario to run after start-up\n"
         L"  --out <folder>      folder for outputs (created if missing); the run's log is kxhost.log\n"
         L"  --help              this text\n"
         L"  --version           the version\n"
         L"\n"
         L"Scenario files are UTF-8 text, one step per line: a verb and its arguments separated by\n"
         L"blanks (quote an argument containing blanks: \"a b\"; inside quotes \\\" and \\\\ stand\n"
         L"for a quote and a backslash). Blank lines and lines starting with # are ignored.\n"
         L"Verbs:\n" +
         runner.usage() +
         L"Output files are named relative to the --out folder; files read are looked up beside the\n"
         L"scenario, then in the --out folder (absolute names, \"..\", backslashes, names that lead\n"
         L"out of their folder through a symbolic link and the run's log kxhost.log are refused).\n"
         L"Files that modules make from a drawing read from elsewhere go into the --out folder.\n"
         L"Native drawing files use the extension .kxd.\n"
         L"\n"
         L"Long work shows its progress on standard error when that is a terminal. Interrupted\n"
         L"(Ctrl-C), kxhost removes the temporary file of a write under way.\n"
         L"\n"
         L"Exit status: 0 success, 1 a module failed to load, a file could not be read or written,\n"
         L"or a step failed, 2 bad command line (none at all included).\n";
}

// The sink holds a reference to the local transcript, so the old sink must be back in place before
// this function returns.
int RunHost(const HostOptions& options) {
  Transcript log;
  HostMessageSink old = SetHostMessageSink([&log](const std::wstring& text) { log.message(text); });
  int code = kHostExitFailure;
  try {
    code = Run(options, log);
  } catch (const std::exception& e) {
    log.error(L"internal error: " + Utf8ToWide(e.what()));
    code = kHostExitFailure;
  }
  if (!options.outDir.empty()) {
    std::error_code ec;
    // The folder may be missing when Run failed to create it; then there is nowhere to save a log.
    if (fs::is_directory(options.outDir, ec)) {
      // Messages name the files the scenario wrote as it named them; the
      // folder they are in is named once, here.
      log.message(L"Output folder: " + Utf8ToWide(fs::absolute(options.outDir, ec).lexically_normal().string()));
      std::wstring why;
      if (!log.save(fs::path(options.outDir) / kScenarioLogName, why)) {
        // This error reaches only the screen, as the log it belongs to could not be saved.
        log.error(why);
        if (code == kHostExitOk) code = kHostExitFailure;
      }
    }
  }
  SetHostMessageSink(old);
  return code;
}

}  // namespace kxp
