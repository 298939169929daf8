// The host's command stack: the commands that modules register, kept in named
// groups, and how a command is found and run by name.
//
// Groups form a stack: a new group goes on top, and a name is looked up from
// the top group down, so the newest group wins when two define the same name.
// Names of groups and commands are compared ignoring letter case (Cyrillic
// included). A command has a global name (the same in every language) and a
// local name (shown to the user); a name typed as "_NAME" always means the
// global name.
//
// The one stack lives in the system registry under "ZCAD_REGISTERED_COMMANDS";
// reach it through `zcedRegCmds`.
#pragma once

#include <mfc/WinTypes.h>
#include <rx/ErrorStatus.h>
#include <rx/RxMacros.h>
#include <rx/ZcRxObject.h>

#include <memory>
#include <string>
#include <vector>

// A command's function.
typedef void (*ZcRxFunctionPtr)();

class ZcEdUIContext;

// Command flags (bit values of this host; stable).
inline constexpr int ZCRX_CMD_MODAL = 0x00000000;           // runs only when no other command runs
inline constexpr int ZCRX_CMD_TRANSPARENT = 0x00000001;     // may run inside another command
inline constexpr int ZCRX_CMD_USEPICKSET = 0x00000002;      // uses the pick-first selection set
inline constexpr int ZCRX_CMD_REDRAW = 0x00000004;          // keeps pick-first set and grips
inline constexpr int ZCRX_CMD_NOPERSPECTIVE = 0x00000008;   // not in perspective views
inline constexpr int ZCRX_CMD_NOMULTIPLE = 0x00000010;      // not repeatable with MULTIPLE
inline constexpr int ZCRX_CMD_NOTILEMODE = 0x00000020;      // not in model space tiles
inline constexpr int ZCRX_CMD_NOPAPERSPACE = 0x00000040;    // not in paper space
inline constexpr int ZCRX_CMD_NOOEM = 0x00000100;
inline constexpr int ZCRX_CMD_UNDEFINED = 0x00000200;       // hidden: found only by its group
inline constexpr int ZCRX_CMD_INPROGRESS = 0x00000400;
inline constexpr int ZCRX_CMD_DEFUN = 0x00000800;
inline constexpr int ZCRX_CMD_NONEWSTACK = 0x00010000;
inline constexpr int ZCRX_CMD_NOINTERNALLOCK = 0x00020000;
inline constexpr int ZCRX_CMD_DOCREADLOCK = 0x00080000;
inline constexpr int ZCRX_CMD_DOCEXCLUSIVELOCK = 0x00100000;
inline constexpr int ZCRX_CMD_SESSION = 0x00200000;
inline constexpr int ZCRX_CMD_INTERRUPTIBLE = 0x00400000;
inline constexpr int ZCRX_CMD_NOHISTORY = 0x00800000;
inline constexpr int ZCRX_CMD_NOUNDOMARKER = 0x01000000;
inline constexpr int ZCRX_CMD_NOBEDIT = 0x02000000;

class ZcEdCommand : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcEdCommand);
  ~ZcEdCommand() override;

  const wchar_t* globalName() const { return mGlobalName.c_str(); }
  const wchar_t* localName() const { return mLocalName.c_str(); }
  // The group the command belongs to.
  const wchar_t* groupName() const { return mGroupName.c_str(); }
  int commandFlags() const { return mFlags; }
  void setCommandFlags(int flags) { mFlags = flags; }
  ZcRxFunctionPtr functionAddr() const { return mFunction; }
  void functionAddr(ZcRxFunctionPtr fn);
  ZcEdUIContext* UIContext() const { return mUIContext; }
  int functionCode() const { return mFunctionCode; }
  void functionCode(int fcode) { mFunctionCode = fcode; }
  HINSTANCE resourceHandle() const { return mResourceHandle; }
  // The load base address of the module that holds the command's function
  // (null when the function is not inside a shared object).
  HINSTANCE commandApp() const { return mModule; }

private:
  friend class ZcEdCommandStack;
  ZcEdCommand() = default;

  std::wstring mGroupName;
  std::wstring mGlobalName;
  std::wstring mLocalName;
  int mFlags = 0;
  ZcRxFunctionPtr mFunction = nullptr;
  ZcEdUIContext* mUIContext = nullptr;
  int mFunctionCode = -1;
  HINSTANCE mResourceHandle = nullptr;
  HINSTANCE mModule = nullptr;
};

// Walks all commands: groups from the top of the stack down, the commands of
// a group in the order they were added. The iterator works on a snapshot, so
// commands added or removed meanwhile do not disturb it (a removed command
// stays valid until the iterator is deleted).
class ZcEdCommandIterator : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcEdCommandIterator);
  ~ZcEdCommandIterator() override;
  bool done() const;
  // Moves to the next command; false when there is none.
  bool next();
  // The current command; null when done.
  const ZcEdCommand* command() const;
  // The current command's group; null when done.
  const wchar_t* commandGroup() const;

private:
  friend class ZcEdCommandStack;
  ZcEdCommandIterator() = default;
  std::vector<std::shared_ptr<ZcEdCommand>> mItems;
  std::size_t mPos = 0;
};

// Notifications about commands. Names: the command's global name.
class ZcEdCommandStackReactor {
public:
  virtual ~ZcEdCommandStackReactor() = default;
  virtual void commandAdded(const ZcEdCommand* /*cmd*/) {}
  virtual void commandWillBeRemoved(const ZcEdCommand* /*cmd*/) {}
  virtual void commandWillStart(const ZcEdCommand* /*cmd*/) {}
  virtual void commandEnded(const ZcEdCommand* /*cmd*/) {}
  // The command's function ended by throwing.
  virtual void commandFailed(const ZcEdCommand* /*cmd*/) {}
};

class ZcEdCommandStack : public ZcRxObject {
public:
  ZCRX_DECLARE_MEMBERS(ZcEdCommandStack);

  // The command stack object (the one in the system registry).
  static ZcEdCommandStack* instance();

  // Adds a command to a group (the group is created on top of the stack when
  // new). A null local name means the global name. Statuses: eOk;
  // eInvalidInput for a null or empty group or global name, a name with a
  // blank, a control character or a leading '_', '.' or '\'', or a null
  // function; eDuplicateKey when the group already has a command with that
  // global or local name. cmdPtrRet, when given, receives the new command.
  Zcad::ErrorStatus addCommand(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName,
                               const wchar_t* cmdLocalName, int commandFlags, ZcRxFunctionPtr functionAddr,
                               ZcEdUIContext* UIContext = nullptr, int fcode = -1,
                               HINSTANCE hResourceHandle = nullptr, ZcEdCommand** cmdPtrRet = nullptr);

  // A new iterator over every command; the caller deletes it.
  ZcEdCommandIterator* iterator();

  // The command of that global / local name in the topmost group that has
  // one, skipping commands flagged ZCRX_CMD_UNDEFINED; null when none.
  ZcEdCommand* lookupGlobalCmd(const wchar_t* cmdName);
  ZcEdCommand* lookupLocalCmd(const wchar_t* cmdName);
  ZcEdCommand* lookupCmd(const wchar_t* cmdName, bool globalFlag);
  // allGroups false: look in the top group only. skipUndefed false: commands
  // flagged ZCRX_CMD_UNDEFINED are found too.
  ZcEdCommand* lookupCmd(const wchar_t* cmdName, bool globalFlag, bool allGroups, bool skipUndefed);

  // Moves a group to the top of the stack. eKeyNotFound for an unknown group.
  Zcad::ErrorStatus popGroupToTop(const wchar_t* groupName);
  // Removes one command (by global name) from a group; the group goes when it
  // becomes empty. eKeyNotFound when the group or command does not exist.
  Zcad::ErrorStatus removeCmd(const wchar_t* cmdGroupName, const wchar_t* cmdGlobalName);
  // Removes a whole group. eKeyNotFound for an unknown group.
  Zcad::ErrorStatus removeGroup(const wchar_t* groupName);

  void addReactor(ZcEdCommandStackReactor* reactor);
  void removeReactor(ZcEdCommandStackReactor* reactor);

  ~ZcEdCommandStack() override;

private:
  ZcEdCommandStack();
  ZcEdCommandStack(const ZcEdCommandStack&) = delete;
  ZcEdCommandStack& operator=(const ZcEdCommandStack&) = delete;
};

#define zcedRegCmds (::ZcEdCommandStack::instance())

namespace kxp {

enum class CommandOutcome {
  kNotFound,  // no command of that name
  kEnded,     // the command's function returned
  kFailed     // the command's function threw; the exception was caught
};

// Runs a command typed by the user. The name may carry the prefixes "_"
// (global name), "." and "'" (accepted and ignored); without "_" the local
// names are searched first, then the global names. Returns whether a command
// was found; `outcome`, when given, tells how it went.
bool InvokeCommand(const wchar_t* name, CommandOutcome* outcome = nullptr);

// The global name of the innermost command running now; empty when none.
std::wstring CurrentCommandName();

// Removes every command whose function lies in the module loaded at `base`
// (used by the linker when a module's library is unmapped, so no command can
// call into unmapped code). Returns the number removed.
int RemoveCommandsOfModule(HINSTANCE base);

}  // namespace kxp
