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
// Dialogs of the window model (CDialog) ask the same driver. Their request
// carries the dialog window and its caption; besides closing (the result is
// pressed as that button, so OK runs the dialog's validation) and pressing a
// button by caption, the driver answers with user actions (type, click,
// pick, check, keys) that the dialog carries out through its controls'
// messages before asking again.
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
  HWND dialog = nullptr;              // a window-model dialog: its window (else null)
  std::wstring caption;               // a window-model dialog: its caption
};

// One thing the user does in a window-model dialog.
struct DialogAction {
  enum class Kind {
    kType,   // focus control `control`, select its text and type `text`
    kClick,  // click control `control` with the mouse
    kPick,   // pick entry `index` (or, when index < 0, the entry `text`) of a list or combo box
    kCheck,  // click check box / radio button `control` until its state is `index`
    kKey,    // press virtual key `key` on the focused control (VK_RETURN, VK_ESCAPE, VK_TAB, ...)
    kFocus,  // move the focus to control `control`
  };
  Kind kind = Kind::kKey;
  int control = 0;
  std::wstring text;
  int index = -1;
  UINT key = 0;

  static DialogAction Type(int id, std::wstring text) { return {Kind::kType, id, std::move(text), -1, 0}; }
  static DialogAction Click(int id) { return {Kind::kClick, id, {}, -1, 0}; }
  static DialogAction Pick(int id, int entry) { return {Kind::kPick, id, {}, entry, 0}; }
  static DialogAction PickText(int id, std::wstring entry) { return {Kind::kPick, id, std::move(entry), -1, 0}; }
  static DialogAction Check(int id, int state) { return {Kind::kCheck, id, {}, state, 0}; }
  static DialogAction Key(UINT vk) { return {Kind::kKey, 0, {}, -1, vk}; }
  static DialogAction Enter() { return Key(0x0D); }
  static DialogAction Escape() { return Key(0x1B); }
  static DialogAction Focus(int id) { return {Kind::kFocus, id, {}, -1, 0}; }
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
  // Window-model dialogs: when not empty, the dialog carries these out in
  // order and asks again; `kind` and `result` are then not used. (Pick
  // dialogs have no controls to act on and read such an answer as Cancel.)
  std::vector<DialogAction> actions;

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
  static ModalDialogAnswer Do(std::vector<DialogAction> steps) {
    ModalDialogAnswer a;
    a.actions = std::move(steps);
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
// A driver that gives the answers in order, then cancels (a script).
ModalDialogDriver ScriptedModalDialogDriver(std::vector<ModalDialogAnswer> answers);
// Asks the installed driver; cancels when there is none.
ModalDialogAnswer AskModalDialogDriver(const ModalDialogRequest& request);

// A dialog stops asking after this many rounds and counts as cancelled, so a
// driver that never closes it cannot hang the program.
inline constexpr int kMaxModalDialogRounds = 1000;

}  // namespace kxp
