#include <host/HostApp.h>

#include <host/DrawingVerbs.h>
#include <host/ModuleCatalog.h>
#include <host/Scenario.h>
#include <host/ScenarioRunner.h>

#include <ap/DocumentServices.h>
#include <rx/AppMessages.h>
#include <rx/DynamicLinker.h>
#include <rx/ModuleLoader.h>

#include <mfc/Utf16.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace kxp {
namespace {

namespace fs = std::filesystem;

// Collects everything the host says so it can be saved as the run's log.
class Transcript {
public:
  void message(const std::wstring& text) {
    const std::string bytes = WideToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    mText += bytes + "\n";
  }
  void error(const std::wstring& text) {
    std::fflush(stdout);
    const std::string bytes = "kxhost: error: " + WideToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    mText += bytes + "\n";
  }
  // Writes the log next to its final name, then renames it into place, so a
  // reader never sees a half-written file.
  bool save(const fs::path& file, std::wstring& why) const {
    const fs::path temp = file.parent_path() / (file.filename().string() + ".tmp" + std::to_string(::getpid()));
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out.write(mText.data(), static_cast<std::streamsize>(mText.size()));
      out.close();
      if (!out) {
        std::error_code ec;
        fs::remove(temp, ec);
        why = L"cannot write " + Utf8ToWide(temp.string());
        return false;
      }
    }
    std::error_code ec;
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

bool TakesValue(const std::string& option) {
  return option == "--modules" || option == "--load" || option == "--scenario" || option == "--out";
}

std::wstring Join(const std::vector<std::wstring>& parts, const wchar_t* separator) {
  std::wstring out;
  for (const std::wstring& p : parts) out += (out.empty() ? L"" : separator) + p;
  return out;
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path(".") : exe.parent_path();
}

int Run(const HostOptions& options, Transcript& log) {
  // Output folder first: everything later may write into it.
  fs::path outDir;
  if (!options.outDir.empty()) {
    outDir = fs::path(options.outDir);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (!fs::is_directory(outDir, ec)) {
      log.error(L"cannot create the output folder " + Utf8ToWide(options.outDir));
      return kHostExitFailure;
    }
  }

  // The scenario is read and checked before any module loads.
  ScenarioParseResult scenario;
  scenario.ok = true;
  const std::wstring scenarioName = Utf8ToWide(options.scenario);
  if (!options.scenario.empty()) {
    scenario = LoadScenarioFile(options.scenario);
    if (!scenario.ok) {
      log.error(scenarioName + (scenario.errorLine > 0 ? L":" + std::to_wstring(scenario.errorLine) : L"") + L": " +
                scenario.error);
      return kHostExitFailure;
    }
  }

  std::vector<std::wstring> folders;
  for (const std::string& f : options.moduleFolders) {
    std::error_code ec;
    if (!fs::is_directory(f, ec)) {
      log.error(L"module folder " + Utf8ToWide(f) + L" does not exist");
      return kHostExitFailure;
    }
    folders.push_back(Utf8ToWide(fs::absolute(f, ec).lexically_normal().string()));
  }
  SetModuleSearchPath(folders);

  // Start-up: the modules asked for, or every deliverable present. The modules
  // no other one needs start first and load their own dependencies through
  // the module map; what is still missing afterwards is loaded directly.
  std::vector<std::wstring> toLoad;
  if (!options.loads.empty()) {
    std::vector<std::wstring> asked;
    for (const std::string& l : options.loads) asked.push_back(Utf8ToWide(l));
    toLoad = StartupOrder(asked);
  } else {
    std::vector<std::string> searched = options.moduleFolders;
    if (searched.empty()) searched.push_back(ProgramFolder().string());
    std::vector<std::wstring> found;
    for (const std::string& folder : searched) {
      for (const std::string& path : FindDeliverablesIn(folder)) found.push_back(Utf8ToWide(path));
    }
    toLoad = StartupOrder(found);
    if (toLoad.empty()) {
      std::vector<std::wstring> names;
      for (const std::string& f : searched) names.push_back(Utf8ToWide(f));
      log.message(L"No deliverable modules found in " + Join(names, L", ") + L".");
    }
  }
  int exitCode = kHostExitOk;
  for (const std::wstring& module : toLoad) {
    if (zcrxAppIsLoaded(module.c_str())) continue;  // loaded by a module that needs it
    if (!zcrxLoadModule(module.c_str(), false, false)) {
      log.error(std::wstring(zcrxDynamicLinker->lastMessage()));
      exitCode = kHostExitFailure;
      break;
    }
  }
  if (exitCode == kHostExitOk) {
    std::vector<std::wstring> names;
    for (const LoadedModuleInfo& m : LoadedModules()) names.push_back(m.name);
    log.message(L"Modules loaded: " + (names.empty() ? std::wstring(L"none") : Join(names, L", ")) + L".");

    if (!options.scenario.empty()) {
      ScenarioRunner runner;
      AddDrawingVerbs(runner);
      ScenarioContext context(outDir);
      const fs::path scenarioDir = fs::path(options.scenario).parent_path();
      context.setScenarioDir(scenarioDir.empty() ? fs::path(".") : scenarioDir);
      int line = 0;
      std::wstring error;
      log.message(L"Running scenario " + scenarioName + L".");
      if (runner.run(scenario.steps, context, line, error)) {
        log.message(L"Scenario finished: " + std::to_wstring(scenario.steps.size()) + L" steps.");
      } else {
        log.error(scenarioName + L":" + std::to_wstring(line) + L": " + error);
        exitCode = kHostExitFailure;
      }
    }
  }

  // Shut-down: the drawings close before the modules hear that the host quits.
  CloseAllDocuments();
  BroadcastAppMessage(kPreQuitMsg, nullptr);
  BroadcastAppMessage(kQuitMsg, nullptr);
  UnloadAllModules(true);
  return exitCode;
}

}  // namespace

HostArguments ParseHostArguments(const std::vector<std::string>& args) {
  HostArguments result;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::string value;
    bool hasValue = false;
    const std::size_t eq = option.find('=');
    if (option.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
      hasValue = true;
    }
    if (option == "--help" || option == "-h") {
      if (hasValue) {
        result.error = L"option --help takes no value";
        return result;
      }
      result.options.help = true;
      continue;
    }
    if (!TakesValue(option)) {
      result.error = L"unknown option " + Utf8ToWide(args[i]);
      return result;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        result.error = L"option " + Utf8ToWide(option) + L" needs a value";
        return result;
      }
      value = args[++i];
    }
    if (value.empty()) {
      result.error = L"option " + Utf8ToWide(option) + L" needs a non-empty value";
      return result;
    }
    if (option == "--modules") {
      result.options.moduleFolders.push_back(value);
    } else if (option == "--load") {
      result.options.loads.push_back(value);
    } else if (option == "--scenario") {
      if (!result.options.scenario.empty()) {
        result.error = L"option --scenario given twice";
        return result;
      }
      result.options.scenario = value;
    } else {
      if (!result.options.outDir.empty()) {
        result.error = L"option --out given twice";
        return result;
      }
      result.options.outDir = value;
    }
  }
  result.ok = true;
  return result;
}

std::wstring HostUsage() {
  ScenarioRunner runner;
  AddDrawingVerbs(runner);
  return L"Usage: kxhost [--modules <folder>]... [--load <module>]... [--scenario <file>] [--out <folder>]\n"
         L"\n"
         L"Loads modules (.zrx) and runs a scenario.\n"
         L"  --modules <folder>  folder searched for modules (repeatable; default: the program's folder)\n"
         L"  --load <module>     module to load at start-up (repeatable); without it every deliverable\n"
         L"                      module found in the module folders is loaded, in dependency order\n"
         L"  --scenario <file>   scenario to run after start-up\n"
         L"  --out <folder>      folder for outputs (created if missing); the run's log is kxhost.log\n"
         L"  --help              this text\n"
         L"\n"
         L"Scenario files are UTF-8 text, one step per line: a verb and its arguments separated by\n"
         L"blanks (quote an argument containing blanks: \"a b\"; inside quotes \\\" and \\\\ stand\n"
         L"for a quote and a backslash). Blank lines and lines starting with # are ignored.\n"
         L"Verbs:\n" +
         runner.usage() +
         L"Output files are named relative to the --out folder; files read are looked up beside the\n"
         L"scenario, then in the --out folder (absolute names, \"..\" and backslashes are refused).\n"
         L"Native drawing files use the extension .kxd.\n"
         L"\n"
         L"Exit status: 0 success, 1 a module failed to load or a step failed, 2 bad command line.\n";
}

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
    if (fs::is_directory(options.outDir, ec)) {
      std::wstring why;
      if (!log.save(fs::path(options.outDir) / "kxhost.log", why)) {
        log.error(why);
        if (code == kHostExitOk) code = kHostExitFailure;
      }
    }
  }
  SetHostMessageSink(old);
  return code;
}

}  // namespace kxp
