// Dialog templates built in code, and the registry that stands in for a
// module's dialog resources: a module registers its templates by resource id
// and CDialog finds them there.
//
//   kxp::DialogTemplate t(IDD_SETTINGS, L"Settings", CRect(0, 0, 200, 120));
//   t.AddEdit(IDC_NAME, CRect(10, 10, 120, 24))
//    .AddCheckBox(IDC_ACTIVE, L"&Active", CRect(10, 30, 120, 42))
//    .AddButton(IDOK, L"OK", CRect(90, 100, 140, 114), BS_DEFPUSHBUTTON);
//   t.WithFont(L"MS Shell Dlg", 8);
//   kxp::RegisterDialogTemplate(t);
//
// Rectangles are in dialog units; CDialog maps them to pixels with the
// dialog base units (kDialogBaseUnitX/Y).
#pragma once

#include <mfc/Geometry.h>
#include <mfc/WinMessages.h>

#include <string>
#include <vector>

namespace kxp {

// Average character size of the dialog font, in pixels.
inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

// Dialog units -> pixels.
CRect DialogUnitsToPixels(const RECT& rc);

struct DialogItemTemplate {
  UINT id = 0;
  std::wstring className;  // "Edit", "Button", "Static", "ComboBox", "ListBox", ...
  std::wstring text;
  DWORD style = 0;         // WS_CHILD | WS_VISIBLE are added when the item is made
  DWORD exStyle = 0;
  CRect rect;              // dialog units
  bool hidden = false;     // made without WS_VISIBLE
  std::vector<std::wstring> entries;  // initial entries of a combo box or list box
};

class DialogTemplate {
public:
  DialogTemplate() = default;
  DialogTemplate(UINT resourceId, std::wstring caption, const RECT& rect,
                 DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);

  UINT resourceId = 0;
  std::wstring caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  CRect rect;  // dialog units; the position is relative to the owner
  // The dialog's font (DS_SETFONT): made when the dialog is created and given
  // to the dialog and its controls (WM_SETFONT). No font when the size is 0.
  std::wstring fontFace;
  int fontPointSize = 0;
  std::vector<DialogItemTemplate> items;

  DialogTemplate& Add(DialogItemTemplate item);
  DialogTemplate& AddControl(UINT id, const wchar_t* className, const wchar_t* text, const RECT& rect, DWORD style,
                             DWORD exStyle = 0);
  DialogTemplate& AddEdit(UINT id, const RECT& rect, DWORD style = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
  DialogTemplate& AddButton(UINT id, const wchar_t* text, const RECT& rect, DWORD style = BS_PUSHBUTTON | WS_TABSTOP);
  DialogTemplate& AddCheckBox(UINT id, const wchar_t* text, const RECT& rect,
                              DWORD style = BS_AUTOCHECKBOX | WS_TABSTOP);
  // The first radio button of a group gets WS_GROUP (pass firstOfGroup).
  DialogTemplate& AddRadioButton(UINT id, const wchar_t* text, const RECT& rect, bool firstOfGroup,
                                 DWORD style = BS_AUTORADIOBUTTON);
  DialogTemplate& AddStatic(UINT id, const wchar_t* text, const RECT& rect, DWORD style = SS_LEFT);
  DialogTemplate& AddComboBox(UINT id, const RECT& rect, DWORD style = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
  DialogTemplate& AddListBox(UINT id, const RECT& rect,
                             DWORD style = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP);
  DialogTemplate& AddProgress(UINT id, const RECT& rect, DWORD style = 0);
  DialogTemplate& AddScrollBar(UINT id, const RECT& rect, DWORD style = SBS_HORZ);
  DialogTemplate& AddGroupBox(UINT id, const wchar_t* text, const RECT& rect);
  // The dialog's font: its face and its size in points; adds DS_SETFONT.
  DialogTemplate& WithFont(const wchar_t* face, int pointSize);
  // The last item added is made hidden.
  DialogTemplate& Hidden();
  // The last item added (a combo box or list box) starts with these entries.
  DialogTemplate& WithEntries(std::vector<std::wstring> entries);
};

// Registers (or replaces) the template under its resource id.
void RegisterDialogTemplate(const DialogTemplate& tmpl);
bool UnregisterDialogTemplate(UINT resourceId);
// The template for an id; null when none is registered.
const DialogTemplate* FindDialogTemplate(UINT resourceId);

}  // namespace kxp
