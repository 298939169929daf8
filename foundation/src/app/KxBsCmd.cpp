/*
 * Holds a group of editor commands under one group name, which is used both to register the
 * commands with the host and to remove them all again. RegisterCommands does nothing here and is
 * the place for a derived group to call AddCommand. ShowHelpTheme is separate from registration:
 * it opens a help topic only if the user's registry settings ask for it.
 */
#include <foundation/KxBsCmd.h>

#include <foundation/KxBsServices.h>

#include <mfc/MessageQueue.h>
#include <mfc/Wnd.h>
#include <rx/CommandStack.h>
#include <win/Registry.h>

#include <cwchar>
#include <vector>

KxBsCmd::KxBsCmd() : m_strGroupName(L"KXFOUNDATION"), m_nFlags(ZCRX_CMD_USEPICKSET), m_pOwnerApp(nullptr) {}

KxBsCmd::KxBsCmd(const CString& groupName)
    : m_strGroupName(groupName), m_nFlags(ZCRX_CMD_USEPICKSET), m_pOwnerApp(nullptr) {}

KxBsCmd::~KxBsCmd() = default;

void KxBsCmd::RegisterCommands() {}

void KxBsCmd::UnregisterCommands() {
  // A group without a name has nothing to be removed by, so the host is not called.
  if (m_strGroupName.IsEmpty()) return;
  zcedRegCmds->removeGroup(m_strGroupName);
}

void KxBsCmd::AddCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName, int flags,
                         void (*fn)()) {
  // The host's result is not examined: a group registers what the host accepts.
  zcedRegCmds->addCommand(groupName, globalName, localName, flags, fn, nullptr, -1, nullptr, nullptr);
}

// Short form for derived groups: it fills in the group's own name and flags, so the commands go
// when UnregisterCommands removes that name.
void KxBsCmd::AddCommand(const wchar_t* globalName, const wchar_t* localName, void (*fn)()) {
  AddCommand(m_strGroupName, globalName, localName, m_nFlags, fn);
}

void KxBsCmd::ShowHelpTheme(const CString& topic) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kxbsRegistryProductKey(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, L"ShowHelp", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    RegCloseKey(key);
    return;
  }
  // The value's text: half as many characters as bytes, plus a terminator.
  std::vector<wchar_t> text(size / 2 + 1, L'\0');
  // The last character is kept out of the read, so the text stays terminated. A stored "1" with
  // its terminator takes 4 bytes: the buffer gets 3 characters and 4 bytes are read.
  DWORD got = static_cast<DWORD>((text.size() - 1) * 2);
  if (RegQueryValueExW(key, L"ShowHelp", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &got) ==
          ERROR_SUCCESS &&
      std::wcstol(text.data(), nullptr, 10) == 1) {
    // The host's main frame owns the viewer and gets the keyboard focus back.
    CWnd* frame = AfxGetMainWnd();
    kxbsHelp(frame != nullptr ? frame->GetSafeHwnd() : nullptr, topic);
    if (frame != nullptr) frame->SetFocus();
  }
  RegCloseKey(key);
}

KxBsBaseCmd::KxBsBaseCmd() : KxBsCmd(CString(L"KxFoundation")) {}

void KxBsBaseCmd::RegisterCommands() {}
