// KxBsCmd: a group of commands that a module offers to the host.
//
// A module creates its groups in its application's RegisterCommandObjects and
// hands each to KxBsApp::AddCommandClass, which makes the application the
// owner and calls RegisterCommands; at kUnloadAppMsg the application removes
// each group from the host's command stack and deletes it.
#pragma once

#include <mfc/CString.h>

class KxBsApp;

class KxBsCmd {
public:
  // Group name "KXFOUNDATION", flags 2 (commands use the pick-first set), no owner.
  KxBsCmd();
  KxBsCmd(const CString& groupName);
  // Does not unregister anything (UnregisterCommands does).
  virtual ~KxBsCmd();
  KxBsCmd(const KxBsCmd&) = delete;
  KxBsCmd& operator=(const KxBsCmd&) = delete;

  // Called once by KxBsApp::AddCommandClass; a derived group adds its commands here.
  virtual void RegisterCommands();
  // Removes the whole command group m_strGroupName from the host (nothing
  // when the name is empty). Commands added under other group names stay.
  void UnregisterCommands();

  KxBsApp* GetOwnerApp() const { return m_pOwnerApp; }

  // Shows a help topic when the user's "ShowHelp" setting under the product
  // registry key is the number 1.
  static void ShowHelpTheme(const CString& topic);

protected:
  // Adds one command with exactly these names, flags and function (no UI
  // context, function code -1, no resource instance).
  void AddCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName, int flags,
                  void (*fn)());
  // The same under this group's name and flags.
  void AddCommand(const wchar_t* globalName, const wchar_t* localName, void (*fn)());

  CString m_strGroupName;
  int m_nFlags;
  KxBsApp* m_pOwnerApp;

private:
  friend class KxBsApp;
};

// The base module's command group: group name "KxFoundation"; registers no command.
class KxBsBaseCmd : public KxBsCmd {
public:
  KxBsBaseCmd();
  void RegisterCommands() override;
};
