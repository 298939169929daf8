// Runs parsed scenario steps through a table of verbs. The host's built-in
// verbs are registered by the constructor; further verbs are added with
// addVerb (the drawing verbs: host/DrawingVerbs.h).
//
// Built-in verbs:
//   echo <text>                 print the text
//   load <module>               load a module (as the linker's zcrxLoadModule)
//   unload <module>             release one load of a module
//   command <name>              run a registered command as the command line does
//                               (the current drawing locked around it; "_NAME": global name)
//   expect-loaded <module>      fail unless the module is loaded
//   expect-not-loaded <module>  fail if the module is loaded
#pragma once

#include <host/Scenario.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ZcApDocument;

namespace kxp {

// The run's log in the output folder (the host writes it when the run ends).
inline constexpr const char* kScenarioLogName = "kxhost.log";

// What verbs share while a scenario runs.
class ScenarioContext {
public:
  explicit ScenarioContext(std::filesystem::path outDir = {}) : mOutDir(std::move(outDir)) {}

  const std::filesystem::path& outDir() const { return mOutDir; }

  // The folder of the scenario file: files the scenario reads are looked up
  // there first.
  void setScenarioDir(std::filesystem::path dir) { mScenarioDir = std::move(dir); }
  const std::filesystem::path& scenarioDir() const { return mScenarioDir; }

  // The path of an output file named by a scenario, inside the output folder.
  // Refused (false, with `error`): no output folder, an empty or absolute
  // name, a name with a ".." component, a NUL or a backslash, a path too
  // long for the system, a name that leads outside the folder through a
  // symbolic link (of a folder or of the file), and the run's log.
  bool outputPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) const;

  // The path of an existing input file named by a scenario: the name taken
  // relative to the scenario's folder, else to the output folder. Refused as
  // outputPath refuses names (absolute, "..", NUL, backslash, too long), when
  // the file is in neither folder, and when the first one found leads
  // outside its folder through a symbolic link.
  bool inputPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) const;

  // The block definition a "block" step opened and "endblock" has not closed
  // yet (empty: none). Entity verbs add to it instead of model space while
  // it is open.
  const std::wstring& openBlock() const { return mOpenBlock; }
  void setOpenBlock(std::wstring name) { mOpenBlock = std::move(name); }
  void closeBlock() { mOpenBlock.clear(); }

  // The document the last "new", "open" or "dxfin" made (null: none yet).
  // No verb returns to a document once another one is made, so the next of
  // these verbs closes it: a long scenario holds one drawing at a time.
  ZcApDocument* drawing() const { return mDrawing; }
  void setDrawing(ZcApDocument* doc) { mDrawing = doc; }

private:
  std::filesystem::path mOutDir;
  std::filesystem::path mScenarioDir;
  std::wstring mOpenBlock;
  ZcApDocument* mDrawing = nullptr;
};

class ScenarioRunner {
public:
  // A verb's action: true on success; on failure `error` says why.
  using Action = std::function<bool(ScenarioContext& context, const ScenarioStep& step, std::wstring& error)>;

  struct Verb {
    Verb() = default;
    Verb(std::wstring usage_, std::wstring help_, int minArgs_, int maxArgs_, Action action_,
         std::wstring endVerb_ = {})
        : usage(std::move(usage_)),
          help(std::move(help_)),
          minArgs(minArgs_),
          maxArgs(maxArgs_),
          action(std::move(action_)),
          endVerb(std::move(endVerb_)) {}

    std::wstring usage;  // "load <module>"
    std::wstring help;   // one line: what the verb does
    int minArgs = 0;
    int maxArgs = 0;  // -1: no limit
    Action action;
    // For a verb that opens a section of steps ("block"), the verb that
    // closes it ("endblock"). Sections do not nest.
    std::wstring endVerb;
  };

  ScenarioRunner();

  // Adds or replaces a verb (name is matched in lower case).
  void addVerb(const std::wstring& name, Verb verb);
  bool hasVerb(const std::wstring& name) const;
  // One line per verb, in name order: its usage and what it does.
  std::wstring usage() const;

  // Checks every step's verb and argument count, and that sections are
  // closed and not nested, first, so that a mistake anywhere runs nothing;
  // then runs the steps in order and stops at the first failing one. On
  // failure `errorLine` and `error` tell where and why.
  bool run(const std::vector<ScenarioStep>& steps, ScenarioContext& context, int& errorLine,
           std::wstring& error) const;

private:
  std::map<std::wstring, Verb> mVerbs;
};

}  // namespace kxp
