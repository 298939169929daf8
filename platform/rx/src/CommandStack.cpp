/*
 * Keeps the process's commands in named groups and runs them by name. ZcEdCommandStack is a thin
 * front: its methods, like InvokeCommand, work on the single StackState behind Stack(). Lookups go
 * through the groups from the front, so group order decides which of several commands with one
 * name is found. Commands are held by shared pointers, so a running command or an iterator keeps
 * its commands alive after their removal. Reactors are told of additions, removals and runs and
 * may change the stack from inside those calls, so code that notifies must not trust earlier
 * pointers into the groups.
 */
#include <rx/CommandStack.h>

#include <rx/ModuleEntry.h>
#include <rx/SysRegistry.h>
#include <rx/ZcRxClass.h>

#include <mfc/CString.h>

#include <algorithm>
#include <cstring>

ZCRX_DEFINE_HOST_MEMBERS(ZcEdCommand, L"AcEdCommand", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcEdCommandIterator, L"AcEdCommandIterator", ZcRxObject)
ZCRX_DEFINE_HOST_MEMBERS(ZcEdCommandStack, L"AcEdCommandStack", ZcRxObject)

namespace kxp {
namespace {

using CommandPtr = std::shared_ptr<ZcEdCommand>;

// A group is made together with its first command and dropped once its last one is removed. Its
// name keeps the spelling it was first given, though lookups ignore case.
struct CommandGroup {
  std::wstring name;
  std::vector<CommandPtr> commands;  // in the order added
};

struct StackState {
  std::vector<CommandGroup> groups;  // [0] is the top of the stack
  std::vector<ZcEdCommandStackReactor*> reactors;
  std::vector<std::wstring> running;  // global names, innermost last
};

// Never destroyed: modules unmapped at process exit may still remove commands.
StackState& Stack() {
  static StackState* state = new StackState();
  return *state;
}

bool SameName(const std::wstring& a, const wchar_t* b) {
  return kxp::CompareNoCase(a.data(), a.size(), b, std::wcslen(b)) == 0;
}

// Leading '_', '.' and '\'' are refused because InvokeCommand strips them as prefixes: a command
// named "_LINE" would be looked up as "LINE" and not be found. Blanks and control characters are
// refused anywhere in the name.
bool ValidName(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return false;
  if (*name == L'_' || *name == L'.' || *name == L'\'') return false;
  for (const wchar_t* p = name; *p; ++p) {
    if (*p <= L' ' || *p == 0x7F) return false;
  }
  return true;
}

// The result points into the groups vector, so it is good only until a group is inserted, moved or
// erased.
CommandGroup* FindGroup(const wchar_t* name) {
  if (name == nullptr) return nullptr;
  for (CommandGroup& g : Stack().groups) {
    if (SameName(g.name, name)) return &g;
  }
  return nullptr;
}

template <class Fn>
void NotifyCommandReactors(Fn fn) {
  // The round runs over a copy because a reactor may attach or detach others. Checking the live
  // list before each call skips a reactor that was detached, and perhaps deleted, earlier in the
  // round; one attached meanwhile waits for the next round.
  const std::vector<ZcEdCommandStackReactor*> reactors = Stack().reactors;
  for (ZcEdCommandStackReactor* r : reactors) {
    const auto& live = Stack().reactors;
    if (std::find(live.begin(), live.end(), r) != live.end()) fn(r);
  }
}

// Returns the first match in group order, then in the order added. With allGroups false only the
// top group is searched. With skipUndefed set, a command flagged ZCRX_CMD_UNDEFINED is passed
// over, so a later one of the same name can be found.
CommandPtr Find(const wchar_t* name, bool global, bool allGroups, bool skipUndefed) {
  if (name == nullptr || *name == L'\0') return nullptr;
  for (CommandGroup& g : Stack().groups) {
    for (const CommandPtr& c : g.commands) {
      if (skipUndefed && (c->commandFlags() & ZCRX_CMD_UNDEFINED)) continue;
      if (SameName(global ? std::wstring(c->globalName()) : std::wstring(c->localName()), name)) return c;
    }
    if (!allGroups) break;
  }
  return nullptr;
}

// Removes one command; the group is found again after the notification,
// since a reactor may have changed the stack.
void RemoveCommand(const CommandPtr& cmd) {
  // Reactors are told while the command is still listed. The caller's pointer must not refer to an
  // element of a group's list, since the erase below would destroy it.
  NotifyCommandReactors([&](ZcEdCommandStackReactor* r) { r->commandWillBeRemoved(cmd.get()); });
  for (CommandGroup& g : Stack().groups) {
    auto& list = g.commands;
    list.erase(std::remove(list.begin(), list.end(), cmd), list.end());
  }
}

// Erasing shifts the remaining groups, so pointers from FindGroup must not be used afterwards.
void DropEmptyGroups() {
  auto& groups = Stack().groups;
  groups.erase(std::remove_if(groups.begin(), groups.end(), [](const CommandGroup& g) { return g.commands.empty(); }),
               groups.end());
}

}  // namespace

// The return value tells whether a command was run, not whether it succeeded: a command that
// throws gives true with kFailed in outcome.
bool InvokeCommand(const wchar_t* name, CommandOutcome* outcome) {
  if (outcome) *outcome = CommandOutcome::kNotFound;
  if (name == nullptr) return false;
  bool global = false;
  bool skipUndefed = true;
  // Prefixes may come in any order and number. For "'_.LINE" the loop leaves "LINE" with global
  // set and skipUndefed cleared, so the search uses global names and includes undefined commands.
  while (*name == L'_' || *name == L'.' || *name == L'\'') {
    if (*name == L'_') global = true;
    if (*name == L'.') skipUndefed = false;
    ++name;
  }
  CommandPtr cmd = global ? Find(name, true, true, skipUndefed) : Find(name, false, true, skipUndefed);
  // Without '_' local names are tried first, through all groups, so a local match in the last
  // group beats a global match in the first.
  if (!cmd && !global) cmd = Find(name, true, true, skipUndefed);
  if (!cmd || cmd->functionAddr() == nullptr) return false;

  // `cmd` keeps the command alive even if its function removes it.
  Stack().running.push_back(cmd->globalName());
  // The name is already on the running list, so CurrentCommandName gives this command to reactors
  // here.
  NotifyCommandReactors([&](ZcEdCommandStackReactor* r) { r->commandWillStart(cmd.get()); });
  bool failed = false;
  // Catching everything keeps the running list balanced and gives the caller an outcome instead of
  // an exception.
  try {
    cmd->functionAddr()();
  } catch (...) {
    failed = true;
  }
  // Popped before the closing notification, so during commandEnded or commandFailed
  // CurrentCommandName gives the enclosing command, or an empty string at the outermost level.
  Stack().running.pop_back();
  if (failed) {
    NotifyCommandReactors([&](ZcEdCommandStackReactor* r) { r->commandFailed(cmd.get()); });
  } else {
    NotifyCommandReactors([&](ZcEdCommandStackReactor* r) { r->commandEnded(cmd.get()); });
  }
  if (outcome) *outcome = failed ? CommandOutcome::kFailed : CommandOutcome::kEnded;
  return true;
}

std::wstring CurrentCommandName() {
  const auto& running = Stack().running;
  return running.empty() ? std::wstring() : running.back();
}

int RemoveCommandsOfModule(HINSTANCE base) {
  // Without this test a null base would match commands whose commandApp() is null.
  if (base == nullptr) return 0;
  // Matches are collected first because RemoveCommand edits the lists being walked and calls
  // reactors.
  std::vector<CommandPtr> doomed;
  for (const CommandGroup& g : Stack().groups) {
    for (const CommandPtr& c : g.commands) {
      if (c->commandApp() == base) doomed.push_back(c);
    }
  }
  for (const CommandPtr& c : doomed) RemoveCommand(c);
  DropEmptyGroups();
  const int removed = static_cast<int>(doomed.size());
  return removed;
}

}  // namespace kxp

// --- ZcEdCommand ---

ZcEdCommand::~ZcEdCommand() = default;

// The owning module is worked out from the function's address, so the two change together; a null
// function clears both.
void ZcEdCommand::functionAddr(ZcRxFunctionPtr fn) {
  mFunction = fn;
  mModule = fn ? kxp::ModuleHandleFromAddress(reinterpret_cast<const void*>(fn)) : nullptr;
}

// --- ZcEdCommandIterator ---

ZcEdCommandIterator::~ZcEdCommandIterator() = default;

bool ZcEdCommandIterator::done() const { return mPos >= mItems.size(); }

// Tells whether there is a command at the new position. With two items the calls give true, then
// false, and the position then stays at the end.
bool ZcEdCommandIterator::next() {
  if (mPos < mItems.size()) ++mPos;
  return mPos < mItems.size();
}

// The pointer is borrowed from the iterator, which keeps the command alive even if it has left the
// stack.
const ZcEdCommand* ZcEdCommandIterator::command() const { return done() ? nullptr : mItems[mPos].get(); }

const wchar_t* ZcEdCommandIterator::commandGroup() const { return done() ? nullptr : mItems[mPos]->groupName(); }

// --- ZcEdCommandStack ---

ZcEdCommandStack::ZcEdCommandStack() = default;
ZcEdCommandStack::~ZcEdCommandStack() = default;

ZcEdCommandStack* ZcEdCommandStack::instance() {
  static ZcEdCommandStack* stack = [] {
    auto* made = new ZcEdCommandStack();
    ZcRxObject* previous = zcrxSysRegistry()->atPut(ZCAD_REGISTERED_COMMANDS, made);
    (void)previous;  // nothing else enters this key
    return made;
  }();
  return stack;
}

namespace {
// Enter the command stack into the system registry as soon as the library is loaded.
[[maybe_unused]] const bool kStackRegistered = (ZcEdCommandStack::instance() != nullptr);
}  // namespace

// All checks come before the first change, so a refused call leaves the stack as it was.
// Duplicates are looked for only within the group; the same name in two groups is allowed, and
// group order decides between them.
Zcad::ErrorStatus ZcEdCommandStack::addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                                               const wchar_t* cmdLocalName, int commandFlags,
                                               ZcRxFunctionPtr functionAddr, ZcEdUIContext* UIContext, int fcode,
                                               HINSTANCE hResourceHandle, ZcEdCommand** cmdPtrRet) {
  if (cmdPtrRet) *cmdPtrRet = nullptr;
  if (cmdLocalName == nullptr) cmdLocalName = cmdGlobalName;
  if (cmdGroupName == nullptr || *cmdGroupName == L'\0' || !kxp::ValidName(cmdGlobalName) ||
      !kxp::ValidName(cmdLocalName) || functionAddr == nullptr) {
    return Zcad::eInvalidInput;
  }
  // Unlike command names, group names may contain spaces.
  for (const wchar_t* p = cmdGroupName; *p; ++p) {
    if (*p < L' ' || *p == 0x7F) return Zcad::eInvalidInput;
  }
  kxp::CommandGroup* group = kxp::FindGroup(cmdGroupName);
  if (group != nullptr) {
    for (const auto& c : group->commands) {
      // Global is compared with global and local with local, so a global name equal to another
      // command's local name is accepted.
      if (kxp::SameName(c->globalName(), cmdGlobalName) || kxp::SameName(c->localName(), cmdLocalName)) {
        return Zcad::eDuplicateKey;
      }
    }
  }
  auto cmd = std::shared_ptr<ZcEdCommand>(new ZcEdCommand());
  // An existing group's own spelling is used, so its commands all report the same group name.
  cmd->mGroupName = group ? group->name : std::wstring(cmdGroupName);
  cmd->mGlobalName = cmdGlobalName;
  cmd->mLocalName = cmdLocalName;
  cmd->mFlags = commandFlags;
  cmd->functionAddr(functionAddr);
  cmd->mUIContext = UIContext;
  cmd->mFunctionCode = fcode;
  cmd->mResourceHandle = hResourceHandle;
  if (group == nullptr) {
    auto& groups = kxp::Stack().groups;
    // A new group goes on top, so its commands are found before those of the same name in older
    // groups. The insertion may move the vector's storage, hence the fresh pointer on the next
    // line.
    groups.insert(groups.begin(), kxp::CommandGroup{cmdGroupName, {}});
    group = &groups.front();
  }
  group->commands.push_back(cmd);
  if (cmdPtrRet) *cmdPtrRet = cmd.get();
  // The local cmd keeps the command alive through the round, even if a reactor removes it.
  kxp::NotifyCommandReactors([&](ZcEdCommandStackReactor* r) { r->commandAdded(cmd.get()); });
  return Zcad::eOk;
}

// The iterator holds a snapshot: later additions and removals do not show in it. The caller gets a
// new object and must delete it.
ZcEdCommandIterator* ZcEdCommandStack::iterator() {
  auto* it = new ZcEdCommandIterator();
  for (const kxp::CommandGroup& g : kxp::Stack().groups) {
    it->mItems.insert(it->mItems.end(), g.commands.begin(), g.commands.end());
  }
  return it;
}

// The lookup methods return a borrowed pointer, null when nothing matches. The stack keeps
// ownership, so the pointer must not be kept beyond the command's removal.
ZcEdCommand* ZcEdCommandStack::lookupGlobalCmd(const wchar_t* cmdName) {
  return kxp::Find(cmdName, true, true, true).get();
}

ZcEdCommand* ZcEdCommandStack::lookupLocalCmd(const wchar_t* cmdName) {
  return kxp::Find(cmdName, false, true, true).get();
}

ZcEdCommand* ZcEdCommandStack::lookupCmd(const wchar_t* cmdName, bool globalFlag) {
  return kxp::Find(cmdName, globalFlag, true, true).get();
}

ZcEdCommand* ZcEdCommandStack::lookupCmd(const wchar_t* cmdName, bool globalFlag, bool allGroups,
                                         bool skipUndefed) {
  return kxp::Find(cmdName, globalFlag, allGroups, skipUndefed).get();
}

Zcad::ErrorStatus ZcEdCommandStack::popGroupToTop(const wchar_t* groupName) {
  auto& groups = kxp::Stack().groups;
  kxp::CommandGroup* group = kxp::FindGroup(groupName);
  if (group == nullptr) return Zcad::eKeyNotFound;
  const std::size_t index = static_cast<std::size_t>(group - groups.data());
  // Moves the group to the front and keeps the order of the others: with A, B, C and index 2 the
  // result is C, A, B.
  std::rotate(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(index),
              groups.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  return Zcad::eOk;
}

Zcad::ErrorStatus ZcEdCommandStack::removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName) {
  kxp::CommandGroup* group = kxp::FindGroup(cmdGroupName);
  if (group == nullptr || cmdGlobalName == nullptr) return Zcad::eKeyNotFound;
  for (const auto& c : group->commands) {
    if (kxp::SameName(c->globalName(), cmdGlobalName)) {
      // A copy is needed because c refers to the list element that RemoveCommand erases. The loop
      // must also end here, as its iterators are no longer valid.
      const kxp::CommandPtr keep = c;
      kxp::RemoveCommand(keep);
      kxp::DropEmptyGroups();
      return Zcad::eOk;
    }
  }
  return Zcad::eKeyNotFound;
}

Zcad::ErrorStatus ZcEdCommandStack::removeGroup(const wchar_t* groupName) {
  kxp::CommandGroup* group = kxp::FindGroup(groupName);
  if (group == nullptr) return Zcad::eKeyNotFound;
  // The list is copied because RemoveCommand empties the original, and a reactor may even move or
  // drop the group meanwhile.
  const std::vector<kxp::CommandPtr> commands = group->commands;
  for (const auto& c : commands) kxp::RemoveCommand(c);
  kxp::DropEmptyGroups();
  return Zcad::eOk;
}

void ZcEdCommandStack::addReactor(ZcEdCommandStackReactor* reactor) {
  auto& list = kxp::Stack().reactors;
  // The list does not own reactors. A repeated one is ignored, so it is called once per event.
  if (reactor != nullptr && std::find(list.begin(), list.end(), reactor) == list.end()) list.push_back(reactor);
}

void ZcEdCommandStack::removeReactor(ZcEdCommandStackReactor* reactor) {
  auto& list = kxp::Stack().reactors;
  list.erase(std::remove(list.begin(), list.end(), reactor), list.end());
}
