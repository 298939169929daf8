// The command line: output sink, zcutPrintf, and running commands with
// document locks and editor reactors.
#include <ed/CommandLine.h>
#include <ed/Editor.h>
#include <ed/EditorReactor.h>
#include <ed/InputScript.h>

#include "EdInternal.h"

#include <ap/DocManager.h>
#include <ap/Document.h>
#include <ap/DocumentServices.h>
#include <mfc/CString.h>
#include <mfc/Utf16.h>
#include <rx/CommandStack.h>

#include <cstdarg>
#include <cstdio>

namespace kxp {
namespace {

// Holds the one active output sink; an empty one means standard output. The object is never freed,
// so it still exists while statics are being destroyed.
CommandLineSink& Sink() {
  static auto* sink = new CommandLineSink();
  return *sink;
}

void WriteStdout(const std::wstring& text) {
  const std::string utf8 = kxp::WideToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

// The command a typed name stands for, with the host's prefixes.
ZcEdCommand* FindCommand(const wchar_t* name) {
  // Prefixes may come in any order and number: an underscore searches by global name, a dot turns
  // skipUndefed off, and "._LINE" does both. Without an underscore, a failed search is repeated by
  // global name.
  bool global = false;
  bool skipUndefed = true;
  while (*name == L'_' || *name == L'.') {
    if (*name == L'_') global = true;
    if (*name == L'.') skipUndefed = false;
    ++name;
  }
  if (*name == 0) return nullptr;
  ZcEdCommandStack* stack = zcedRegCmds;
  ZcEdCommand* cmd = stack->lookupCmd(name, global, true, skipUndefed);
  if (cmd == nullptr && !global) cmd = stack->lookupCmd(name, true, true, skipUndefed);
  return cmd;
}

// The lock a command takes on the document it runs in; kNone for none.
ZcAp::DocLockMode CommandLockMode(int flags) {
  // The first match wins: no lock outranks an exclusive one, which outranks a read lock, and a
  // command with none of these flags gets a write lock.
  if ((flags & (ZCRX_CMD_NOINTERNALLOCK | ZCRX_CMD_SESSION)) != 0) return ZcAp::kNone;
  if ((flags & ZCRX_CMD_DOCEXCLUSIVELOCK) != 0) return ZcAp::kXWrite;
  if ((flags & ZCRX_CMD_DOCREADLOCK) != 0) return ZcAp::kRead;
  return ZcAp::kWrite;
}

// A bound on items run at the command prompt in one RunScript, so that a
// command that keeps feeding the script cannot loop for ever.
constexpr int kMaxScriptSteps = 1000000;
constexpr int kMaxPumpedStrings = 10000;

}  // namespace

// Returns the sink it replaces, so a caller can redirect output for a while and then put the old
// one back, as zcedCmdS does.
CommandLineSink SetCommandLineSink(CommandLineSink sink) {
  CommandLineSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void CommandLineWrite(const std::wstring& text) {
  if (text.empty()) return;
  if (Sink()) {
    Sink()(text);
  } else {
    WriteStdout(text);
  }
}

bool IsCommandActive() { return !ed::CommandFrames().empty(); }

std::wstring ActiveCommandNames() {
  std::wstring out;
  // Frames run from outermost to innermost, so ZOOM started inside LINE gives LINE'ZOOM.
  for (const ed::CommandFrame& f : ed::CommandFrames()) {
    if (!out.empty()) out += L"'";
    out += f.globalName;
  }
  return out;
}

CommandResult RunCommand(const wchar_t* name) {
  if (name == nullptr) return CommandResult::kUnknown;
  const std::wstring typed = ed::Trim(name);
  const wchar_t* p = typed.c_str();
  bool transparent = false;
  while (*p == L'\'') {
    transparent = true;
    ++p;
  }
  const std::wstring commandName = p;
  ZcEdCommand* cmd = commandName.empty() ? nullptr : FindCommand(commandName.c_str());
  if (cmd == nullptr || cmd->functionAddr() == nullptr) {
    NotifyEditorReactors([&](ZcEditorReactor* r) { r->unknownCommand(typed.c_str(), nullptr); });
    CommandLineWrite(L"\nUnknown command \"" + ed::Upper(typed) + L"\".  Press F1 for help.\n");
    return CommandResult::kUnknown;
  }
  const int flags = cmd->commandFlags();
  // The leading quote matters only while a command is active; at an idle prompt 'LINE runs like
  // LINE.
  if (transparent && IsCommandActive() && (flags & ZCRX_CMD_TRANSPARENT) == 0) {
    CommandLineWrite(L"\n** That command may not be invoked transparently **\n");
    return CommandResult::kRejected;
  }
  // Copied now because the command may remove itself while it runs, after which cmd must not be
  // used.
  const std::wstring globalName = cmd->globalName();
  const std::wstring localName = cmd->localName();

  // The document context and its lock.
  ZcApDocManager* dm = zcDocManager;
  ZcApDocument* doc = (flags & ZCRX_CMD_SESSION) != 0 ? nullptr : dm->curDocument();
  const ZcAp::DocLockMode lockMode = doc != nullptr ? CommandLockMode(flags) : ZcAp::kNone;
  if (doc != nullptr) BeginDocumentCommand(doc);
  bool locked = false;
  if (lockMode != ZcAp::kNone) {
    const Zcad::ErrorStatus es = dm->lockDocument(doc, lockMode, globalName.c_str(), localName.c_str(), false);
    if (es != Zcad::eOk) {
      // A lock mode other than kNone implies a document, so doc is valid here. The document
      // command already begun has to be closed before leaving.
      EndDocumentCommand(doc);
      CommandLineWrite(L"\n*" + globalName + L"* cannot run: the drawing is locked by another operation.\n");
      return CommandResult::kLockFailed;
    }
    locked = true;
  }

  // The frame goes on before commandWillStart, so reactors already see the command as active, and
  // NoteCancel has a frame to mark while it runs.
  ed::CommandFrames().push_back({globalName, localName, false});
  NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandWillStart(globalName.c_str()); });
  CommandOutcome outcome = CommandOutcome::kNotFound;
  InvokeCommand(commandName.c_str(), &outcome);
  const bool cancelled = !ed::CommandFrames().empty() && ed::CommandFrames().back().cancelled;
  if (!ed::CommandFrames().empty()) ed::CommandFrames().pop_back();

  CommandResult result = CommandResult::kEnded;
  // Failure outranks cancellation: a command that failed after a cancelled prompt reports kFailed.
  // Exactly one of the three closing notifications is sent.
  if (outcome == CommandOutcome::kFailed || outcome == CommandOutcome::kNotFound) {
    // kNotFound: the command removed itself before it could run.
    result = CommandResult::kFailed;
    NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandFailed(globalName.c_str()); });
  } else if (cancelled) {
    result = CommandResult::kCancelled;
    NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandCancelled(globalName.c_str()); });
  } else {
    NotifyEditorReactors([&](ZcEditorReactor* r) { r->commandEnded(globalName.c_str()); });
  }

  // Undone in reverse order of setup and after the closing notifications, so reactors are still
  // called under the command's lock.
  if (locked) dm->unlockDocument(doc);
  if (doc != nullptr) EndDocumentCommand(doc);
  return result;
}

int RunScript(bool echo) {
  InputScript& script = InputScript::instance();
  int commands = 0;
  ScriptItem item;
  // A command may take items from this same script for its prompts, so each pass sees only what
  // the last command left. The bound is tested before take, so no item is removed and lost once it
  // is reached.
  for (int step = 0; step < kMaxScriptSteps && script.take(item); ++step) {
    switch (item.kind) {
      case ScriptItem::Kind::kText: {
        const std::wstring name = ed::Trim(item.text);
        if (name.empty()) break;  // Enter at the command prompt
        if (echo) CommandLineWrite(L"\nCommand: " + name + L"\n");
        RunCommand(name.c_str());
        // Counts names tried, so an unknown or rejected command adds one too.
        ++commands;
        break;
      }
      case ScriptItem::Kind::kCancel:
        CommandLineWrite(L"*Cancel*\n");
        break;
      default:
        break;  // points, numbers and picks mean nothing at the command prompt
    }
  }
  return commands;
}

int ExecuteCommandLine(const wchar_t* text, bool echo) {
  InputScript& script = InputScript::instance();
  // Parsed into a script of its own, so that its items can be moved ahead of those already
  // waiting: items A and B typed while C waits give A, B, C. RunScript then goes on into the older
  // items too.
  InputScript typed;
  typed.pushCommandLine(text);
  // The typed inputs go in front, in their order.
  std::vector<ScriptItem> items;
  ScriptItem item;
  while (typed.take(item)) items.push_back(std::move(item));
  for (auto it = items.rbegin(); it != items.rend(); ++it) script.pushFront(std::move(*it));
  return RunScript(echo);
}

int PumpQueuedCommands() {
  int run = 0;
  QueuedCommandString q;
  ZcApDocManager* dm = zcDocManager;
  while (run < kMaxPumpedStrings && TakeQueuedCommandString(q)) {
    // Closing a document drops its queued strings, so q.document is open.
    if (q.document == nullptr) continue;
    // Being current but not active is a reason to switch only when the string asks for activation.
    // If activation fails or was not asked for, the document is just made current.
    if (dm->curDocument() != q.document || (q.activate && dm->mdiActiveDocument() != q.document)) {
      Zcad::ErrorStatus es = Zcad::eNotApplicable;
      if (q.activate) es = dm->activateDocument(q.document);
      if (es != Zcad::eOk) dm->setCurDocument(q.document);
    }
    ++run;
    ExecuteCommandLine(q.text.c_str(), q.echo);
  }
  return run;
}

}  // namespace kxp

int zcutPrintf(const wchar_t* format, ...) {
  if (format == nullptr) return 0;
  std::wstring text;
  va_list args;
  va_start(args, format);
  kxp::FormatAppendV(text, format, args);
  va_end(args);
  kxp::CommandLineWrite(text);
  // The count is in wchar_t units of the formatted text.
  return static_cast<int>(text.size());
}

int zcedPrompt(const wchar_t* str) {
  if (str == nullptr) return RTERROR;
  kxp::CommandLineWrite(str);
  return RTNORM;
}

int zcutPrompt(const wchar_t* str) { return zcedPrompt(str); }

void zcedPostCommandPrompt() { kxp::CommandLineWrite(L"\nCommand: "); }
