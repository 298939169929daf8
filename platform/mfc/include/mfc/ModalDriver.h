// The modal-dialog driver: who answers a modal dialog on this platform.
//
// There is no user to click on this platform. A dialog that runs modally
// describes itself (resource id, saved-state name, its list entries and the
// extra buttons it offers) and asks the driver what the user does. A test,
// or the host's scenario, installs a driver that answers: choose entries and
// press OK, press Cancel, press one of the extra buttons, or pick an entry of
// the dialog's second (source) list. Actions that do not close the dialog
// (an extra button that keeps it open, a source switch) are carried out by
// the dialog, which then asks the driver again with its updated lists.
//
// Without a driver every modal dialog is cancelled, as if the user closed
// it at once.
#pragma once

#include <mfc/WinTypes.h>

#include <functional>
#include <string>
#include <vector>

namespace kxp {

struct ModalDialogRequest {
  UINT resourceId = 0;             // the dialog's resource id
  std::wstring stateName;          // the name under which the dialog keeps its state
  std::vector<std::wstring> entries;  // the main list, in display order
  std::vector<int> selected;          // entries selected now (indices into entries)
  bool multipleChoice = false;        // several entries may be chosen
  std::vector<std::wstring> buttons;  // extra buttons that are enabled, by caption
  std::vector<std::wstring> sources;  // the second (source) list; empty when none
  int source = -1;                    // the source selected now
  int round = 0;                      // 0 on the first question, then 1, 2, ...
};

struct ModalDialogAnswer {
  enum class Kind {
    kClose,   // close the dialog with `result` (IDOK with the entries in `chosen`)
    kPress,   // press the extra button `button`
    kSource,  // select entry `source` of the source list
  };
  Kind kind = Kind::kClose;
  int result = 2;           // IDCANCEL
  std::vector<int> chosen;  // kClose with OK: the chosen entries
  std::wstring button;      // kPress
  int source = -1;          // kSource

  static ModalDialogAnswer Ok(int entry) {
    ModalDialogAnswer a;
    a.result = 1;
    if (entry >= 0) a.chosen.push_back(entry);
    return a;
  }
  static ModalDialogAnswer OkMany(std::vector<int> entries) {
    ModalDialogAnswer a;
    a.result = 1;
    a.chosen = std::move(entries);
    return a;
  }
  static ModalDialogAnswer Cancel() { return ModalDialogAnswer(); }
  static ModalDialogAnswer Press(std::wstring caption) {
    ModalDialogAnswer a;
    a.kind = Kind::kPress;
    a.button = std::move(caption);
    return a;
  }
  static ModalDialogAnswer ChooseSource(int index) {
    ModalDialogAnswer a;
    a.kind = Kind::kSource;
    a.source = index;
    return a;
  }
};

using ModalDialogDriver = std::function<ModalDialogAnswer(const ModalDialogRequest&)>;

// Installs a driver (an empty function restores "cancel everything") and
// returns the previous one.
ModalDialogDriver SetModalDialogDriver(ModalDialogDriver driver);
// Asks the installed driver; cancels when there is none.
ModalDialogAnswer AskModalDialogDriver(const ModalDialogRequest& request);

// A dialog stops asking after this many rounds and counts as cancelled, so a
// driver that never closes it cannot hang the program.
inline constexpr int kMaxModalDialogRounds = 1000;

}  // namespace kxp
